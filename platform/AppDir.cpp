#include "AppDir.h"

#include "Exceptions.h"

#include <QFile>

#include <filesystem>
#include <system_error>

QString ExecutableDir()
{
    static constexpr char Link[] = "/proc/self/exe";
    std::error_code error;
    // Follows the kernel's link to the executable, then every link on its path.
    const std::filesystem::path executable = std::filesystem::canonical(Link, error);
    if (error)
        throw EInOutError(QString::fromStdString(error.message()) + QStringLiteral(": ") + QString::fromLatin1(Link));
    return QFile::decodeName(QByteArray::fromStdString(executable.parent_path().native())) + u'/';
}
