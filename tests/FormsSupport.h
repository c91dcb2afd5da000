#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// While it lives, runs `act` once, as soon as `ready` holds, from inside
// whatever event loop is running.
class TWhenReady {
public:
    TWhenReady(std::function<bool()> ready, std::function<void()> act) : FPoll(std::make_unique<QTimer>())
    {
        QObject::connect(FPoll.get(), &QTimer::timeout, [this, ready = std::move(ready), act = std::move(act)] {
            if (ready()) {
                FPoll->stop();
                act();
            }
        });
        FPoll->start(5);
    }

private:
    std::unique_ptr<QTimer> FPoll;
};

// Runs `act` on the next modal dialog that comes up while it lives.
class TOnNextModal : public TWhenReady {
public:
    explicit TOnNextModal(std::function<void(QWidget*)> act)
        : TWhenReady([] { return QApplication::activeModalWidget() != nullptr; },
                     [act = std::move(act)] { act(QApplication::activeModalWidget()); })
    {
    }
};
