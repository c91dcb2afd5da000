/*
 * Gives child windows a single first-show hook and a choice of what closing does. Close goes
 * through the surrounding QMdiSubWindow if there is one, which in turn closes this widget and so
 * reaches closeEvent.
 */
#include "BaseMDIChild.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

#include <utility>

TFormBaseMDIChild::TFormBaseMDIChild(QWidget* parent) : QWidget(parent) {}

void TFormBaseMDIChild::Close()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void TFormBaseMDIChild::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!std::exchange(FShown, true))
        FormShow();
}

// An override may set caNone to stay open or caHide to keep the object.
void TFormBaseMDIChild::FormClose(TCloseAction& Action)
{
    Action = TCloseAction::caFree;
}

void TFormBaseMDIChild::closeEvent(QCloseEvent* event)
{
    TCloseAction action = TCloseAction::caHide;
    FormClose(action);
    if (action == TCloseAction::caNone) {
        event->ignore();
        return;
    }
    // The frame around the window goes with it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->setAttribute(Qt::WA_DeleteOnClose, action == TCloseAction::caFree);
    else
        setAttribute(Qt::WA_DeleteOnClose, action == TCloseAction::caFree);
    event->accept();
}
