#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QWidget>

// Types `text` into `widget` as an input method commits it, which is how
// Chinese reaches a box (QTest::keyClicks knows ASCII keys only).
inline void TypeText(QWidget* widget, const QString& text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}
