#include "RecordWalk.h"

TRecordWalk::TRecordWalk(TADODataSet& dataSet, TEnd end)
    : FDataSet(dataSet), FEnd(end), FStart(end == TEnd::BackToStart ? dataSet.GetBookmark() : TRecordBookmark())
{
    FDataSet.DisableControls();
}

TRecordWalk::~TRecordWalk()
{
    if (FEnd == TEnd::BackToStart) {
        FDataSet.GotoBookmark(FStart);
        FDataSet.FreeBookmark(FStart);
    }
    FDataSet.EnableControls();
}
