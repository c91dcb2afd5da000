/*
 * Passes a data set's events on as a Qt signal. Layout and row changes go out at once, while
 * record moves are merged into one queued signal.
 */
#include "DataSource.h"

TDataSource::TDataSource(QObject* parent) : QObject(parent) {}

TDataSource::~TDataSource()
{
    if (FDataSet)
        FDataSet->RemoveObserver(this);
}

void TDataSource::SetDataSet(TADODataSet* dataSet)
{
    if (dataSet == FDataSet)
        return;
    if (FDataSet)
        FDataSet->RemoveObserver(this);
    FDataSet = dataSet;
    if (FDataSet)
        FDataSet->AddObserver(this);
    emit DataChanged(TDataEvent::LayoutChanged);
}

void TDataSource::DataSetEvent(TDataEvent event)
{
    if (event != TDataEvent::RecordMoved) {
        emit DataChanged(event);
        return;
    }
    if (FMovePending)
        return;
    FMovePending = true;
    // Naming this object as context drops the queued call if the source is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so a move made by a receiver is queued again.
            FMovePending = false;
            emit DataChanged(TDataEvent::RecordMoved);
        },
        Qt::QueuedConnection);
}

void TDataSource::DataSetDestroyed()
{
    FDataSet = nullptr;
    emit DataChanged(TDataEvent::LayoutChanged);
}
