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
    emit DataChanged(event);
}

void TDataSource::DataSetDestroyed()
{
    FDataSet = nullptr;
    emit DataChanged(TDataEvent::LayoutChanged);
}
