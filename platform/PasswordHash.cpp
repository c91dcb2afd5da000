#include "PasswordHash.h"

#include "Exceptions.h"

#include <sodium.h>

namespace {

void InitSodium()
{
    static const int ready = sodium_init();
    if (ready < 0)
        throw Exception(QStringLiteral("The password library cannot start"));
}

}  // namespace

QString PasswordStoredForm(const QString& Pass)
{
    InitSodium();
    const QByteArray secret = Pass.toUtf8();
    char stored[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(stored, secret.constData(), static_cast<unsigned long long>(secret.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Exception(QStringLiteral("Not enough memory to protect the password"));
    return QString::fromLatin1(stored);
}

bool IsPasswordStoredForm(const QString& Stored)
{
    return Stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

bool FitsPasswordStoredForm(const QString& Pass, const QString& Stored)
{
    InitSodium();
    const QByteArray secret = Pass.toUtf8();
    const QByteArray stored = Stored.toLatin1();
    return crypto_pwhash_str_verify(stored.constData(), secret.constData(),
                                    static_cast<unsigned long long>(secret.size()))
           == 0;
}
