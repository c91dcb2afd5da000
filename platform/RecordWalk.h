#pragma once

#include "ADODataSet.h"

// Holds a data set's bound controls still while a walk over its records
// lives. When it ends the controls follow the data set again, and the data
// set stands on the record it stood on before, or, for a walk that is to
// end on the last record, where the walk left it.
class TRecordWalk {
public:
    enum class TEnd { BackToStart, WhereItEnds };

    explicit TRecordWalk(TADODataSet& dataSet, TEnd end = TEnd::BackToStart);
    ~TRecordWalk();
    TRecordWalk(const TRecordWalk&) = delete;
    TRecordWalk& operator=(const TRecordWalk&) = delete;

private:
    TADODataSet& FDataSet;
    const TEnd FEnd;
    const TRecordBookmark FStart;
};
