#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>
#include <vector>

// The plain run-time error every error of this program derives from: a message, an error number
// (0 unless a constructor sets it) and the call stack captured where the error was made.
class RuntimeException : public std::exception
{
public:
    RuntimeException();
    explicit RuntimeException(const QString& message, int errorNumber = 0);
    ~RuntimeException() override;

    RuntimeException(const RuntimeException&) = default;
    RuntimeException& operator=(const RuntimeException&) = default;

    const char* what() const noexcept override;

    QString message() const { return mMessage; }
    int errorNumber() const { return mErrorNumber; }

    // The class name shown in error descriptions; each subclass names itself.
    virtual QString className() const { return QStringLiteral("RuntimeException"); }

    // Symbolic frames of the call stack at construction, innermost first. Only the addresses are
    // taken when the error is made; naming them waits until someone asks.
    QStringList stack() const;
    QStringList callStack() const { return stack(); }

private:
    QString mMessage;
    QByteArray mWhat;
    int mErrorNumber = 0;
    std::vector<void*> mFrames;
};
