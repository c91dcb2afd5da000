#pragma once

#include <QString>

// Salted one-way password hashes (Argon2id), kept as text.

// The stored form of `Pass`: its hash with a new salt.
QString PasswordStoredForm(const QString& Pass);

// Whether `Stored` is in the stored form; any other value is a plain
// password.
bool IsPasswordStoredForm(const QString& Stored);

// Whether `Pass` hashes, with the salt kept in the stored form `Stored`, to
// the hash kept there.
bool FitsPasswordStoredForm(const QString& Pass, const QString& Stored);
