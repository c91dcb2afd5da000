#pragma once

#include <QString>

#include <exception>
#include <string>

// Base of every error the program raises; carries one message.
class Exception : public std::exception {
public:
    explicit Exception(QString message);

    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMessage;
    std::string FUtf8;
};

// A text that is no number of the asked kind.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A value or a result outside the range of its type.
class EOverflow : public Exception {
public:
    using Exception::Exception;
};

// A failure of the data layer; the message is the database engine's own.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// A change that must reach one row found none (or more than one) to
// change; the message says which row is gone.
class ERowMissing : public Exception {
public:
    using Exception::Exception;
};

// A failed file operation; the message is the operating system's text.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};
