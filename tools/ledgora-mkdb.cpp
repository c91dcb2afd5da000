// ledgora-mkdb DIR: makes DIR/bookkeep.ini (a new random database password)
// and an empty ledger DIR/bookkeep.dat when they are missing. Never
// overwrites either.
#include "ADOConnection.h"
#include "Exceptions.h"
#include "IniSettings.h"
#include "LedgerFiles.h"
#include "LedgerSchema.h"
#include "UntDbAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// 14 decimal digits from the kernel's cryptographic source, without bias.
QString NewDatabasePassword()
{
    QString digits;
    // One block of 32 bytes usually yields enough digits; another is drawn if too many were
    // rejected.
    while (digits.size() < 14) {
        unsigned char bytes[32];
        if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
            // A signal interrupted the call, so it is tried again.
            if (errno == EINTR)
                continue;
            throw EInOutError(QString::fromLocal8Bit(std::strerror(errno)));
        }
        for (unsigned char byte : bytes) {
            // 250 is the largest multiple of 10 that fits in a byte, so each digit has exactly 25
            // source values: 137 gives 7. Accepting 250 to 255 would favour the digits 0 to 5.
            if (byte < 250 && digits.size() < 14)
                digits += QChar('0' + byte % 10);
        }
    }
    return digits;
}

void Report(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ledgora-mkdb DIR\n");
        return 2;
    }
    const QString dir = QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath() + '/';
    try {
        if (!QFileInfo(dir).isDir())
            throw EInOutError(QStringLiteral("No such folder: ") + dir);
        const QString settings = SettingsFileIn(dir);
        // Settings come first because the ledger is created with the password they hold. If
        // creating the ledger fails, the next run finds this file and uses the same password.
        if (!QFileInfo::exists(settings)) {
            WriteNewIniFile(settings, QStringLiteral("Database"), {{QStringLiteral("Password"), NewDatabasePassword()}});
            Report(QStringLiteral("made ") + settings);
        }
        const QString ledger = LedgerFileIn(dir);
        if (QFileInfo::exists(ledger)) {
            Report(QStringLiteral("kept ") + ledger);
            return 0;
        }
        // The schema statements precede the operator rows, which need their table to exist.
        TStatementBatch statements = LedgerSchemaStatements();
        for (TStatement& statement : DefaultOperatorStatements())
            statements.push_back(std::move(statement));
        // The password is read back from the settings file, so a new one and one found there take
        // the same path.
        CreateDatabaseFile(ledger, DatabasePassword(settings), statements);
        Report(QStringLiteral("made ") + ledger);
    } catch (const Exception& error) {
        // Failures go to stderr with exit code 1; wrong usage returns 2.
        std::fprintf(stderr, "ledgora-mkdb: %s\n", error.Message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
