#pragma once

#include "UiSeam.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

// Shows texts in test failures, control characters escaped, long texts cut short.
inline void PrintTo(const QString& text, std::ostream* out)
{
    constexpr qsizetype Shown = 60;
    QString shown;
    for (const QChar c : text.first(std::min(text.size(), Shown))) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    *out << '"' << shown.toStdString() << '"';
    if (text.size() > Shown)
        *out << "... (" << text.size() << " code units)";
}

// Expects `call` to raise `Error` with `message`.
template <typename Error, typename Call>
void ExpectRaises(Call call, const QString& message)
{
    try {
        call();
        ADD_FAILURE() << "no error raised";
    } catch (const Error& error) {
        EXPECT_EQ(error.Message().toStdString(), message.toStdString());
    }
}

// Sets the process's file mode mask while it lives.
class TUmask {
public:
    explicit TUmask(mode_t mask) : FPrevious(::umask(mask)) {}
    ~TUmask() { ::umask(FPrevious); }
    TUmask(const TUmask&) = delete;
    TUmask& operator=(const TUmask&) = delete;

private:
    mode_t FPrevious;
};

// Shows `window` as the active window with the focus in `focused`.
inline void ShowWithFocus(QWidget& window, QWidget* focused)
{
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    focused->setFocus();
    ASSERT_EQ(QApplication::activeWindow(), &window);
    ASSERT_TRUE(focused->hasFocus());
}

// The password of the ledgers that tests make.
inline const QString TestPassword = QStringLiteral("20061018000000");

// A folder of its own for each test, removed afterwards.
class TTestDir {
public:
    TTestDir();
    QString Path() const { return FDir.path() + '/'; }  // with its trailing separator
    QString File(const QString& name) const { return Path() + name; }

private:
    QTemporaryDir FDir;
};

// Makes an empty ledger (the six tables, no rows) keyed with `password`.
void MakeLedger(const QString& fileName, const QString& password = TestPassword);

// Answers every desktop request and records what was asked. Installed for
// its lifetime.
class TRecordingUi : public TUiSeam {
public:
    TRecordingUi();
    ~TRecordingUi() override;

    std::vector<TMessageRequest> Messages;
    std::deque<TMsgResult> Answers;         // next answers to message boxes; default: the default button
    std::deque<QString> FileNames;          // next answers to file dialogs; default: cancel
    std::vector<TFileDialogRequest> FileDialogs;
    std::vector<QString> OpenedUrls;
    std::vector<QString> StartedPrograms;

    TMsgResult MessageBox(const TMessageRequest& request) override;
    QString SaveFileName(const TFileDialogRequest& request) override;
    QString OpenFileName(const TFileDialogRequest& request) override;
    bool OpenUrl(const QString& address) override;
    bool StartDetached(const QString& program, const QStringList& arguments) override;

private:
    TUiSeam* FPrevious;
};

// Reads a whole file's bytes.
QByteArray ReadFileBytes(const QString& fileName);

class QProcess;

// Starts this test program again in `child`, running only its disabled test
// `childTest`, with `variables` (name, value) added to its environment; its
// output and errors come as one channel.
void StartChildTest(QProcess& child, const char* childTest, const std::vector<std::pair<QString, QString>>& variables);
