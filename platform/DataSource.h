#pragma once

#include "ADODataSet.h"

#include <QObject>

// Links data-aware controls to one data set and passes its events on. The
// moves of the current record reach them once per turn of the event loop,
// so that a walk over a long list stays cheap.
class TDataSource : public QObject, private TDataSetObserver {
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr);
    ~TDataSource() override;

    TADODataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TADODataSet* dataSet);

signals:
    void DataChanged(TDataEvent event);

private:
    void DataSetEvent(TDataEvent event) override;
    void DataSetDestroyed() override;

    TADODataSet* FDataSet = nullptr;
    bool FMovePending = false;
};
