#pragma once

// The units' own start-up work, in their order, and its undoing in
// reverse; the undoing first frees DbAccess, which RunLedgora makes.
void InitializeUnits();
void FinalizeUnits();

// The main block, once the application object exists: connect, log in,
// open the main window and run until it closes. Returns the exit code.
int RunLedgora();
