/*
 * Gives the tests their temporary ledgers, a recording stand for the desktop, and the program's
 * entry point. TRecordingUi puts itself in the place of the current UI seam and puts the old one
 * back when it dies. A test queues its answers before the code under test asks, and reads the
 * recorded requests afterwards.
 */
#include "TestSupport.h"

#include "ADOConnection.h"
#include "Application.h"
#include "LedgerSchema.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdlib>

TTestDir::TTestDir()
{
    // A folder that could not be made is reported here, but the test goes on, since a constructor
    // cannot end it.
    EXPECT_TRUE(FDir.isValid());
}

void MakeLedger(const QString& fileName, const QString& password)
{
    CreateDatabaseFile(fileName, password, LedgerSchemaStatements());
}

TRecordingUi::TRecordingUi() : FPrevious(SetUi(this)) {}

TRecordingUi::~TRecordingUi()
{
    // Recorders that overlap must end in the reverse order of their making, or an outdated seam is
    // put back.
    SetUi(FPrevious);
}

TMsgResult TRecordingUi::MessageBox(const TMessageRequest& request)
{
    Messages.push_back(request);
    if (Answers.empty())
        return request.DefaultButton;
    const TMsgResult answer = Answers.front();
    Answers.pop_front();
    return answer;
}

namespace {

// Takes the front name off the queue, so one queued name answers one dialog; save and open dialogs
// share the queue.
QString NextName(std::deque<QString>& names)
{
    if (names.empty())
        return QString();
    QString name = names.front();
    names.pop_front();
    return name;
}

}  // namespace

QString TRecordingUi::SaveFileName(const TFileDialogRequest& request)
{
    FileDialogs.push_back(request);
    return NextName(FileNames);
}

QString TRecordingUi::OpenFileName(const TFileDialogRequest& request)
{
    FileDialogs.push_back(request);
    return NextName(FileNames);
}

bool TRecordingUi::OpenUrl(const QString& address)
{
    OpenedUrls.push_back(address);
    return true;
}

bool TRecordingUi::StartDetached(const QString& program, const QStringList&)
{
    StartedPrograms.push_back(program);
    return true;
}

QByteArray ReadFileBytes(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened reads the same as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

int main(int argc, char** argv)
{
    // Also for the test listing at build time, which has no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own flags out of argv, so the application does not see
    // them.
    TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

void StartChildTest(QProcess& child, const char* childTest, const std::vector<std::pair<QString, QString>>& variables)
{
    // Starts from this process's environment, so a variable given here replaces one of the same
    // name and the others stay.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(childTest),
                                                          QStringLiteral("--gtest_also_run_disabled_tests")});
    // A failed ASSERT leaves this function only; the calling test runs on unless it checks for the
    // failure.
    ASSERT_TRUE(child.waitForStarted());
}
