#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Checks the values given on the command line the way the key dialog's
// controls limit what a user can enter. Each returns nothing and sets
// strError when the value cannot be used.
class CCliArguments
{
public:
    // What the key dialog's command edits accept.
    static constexpr qsizetype kMaxCommandBytes = 16;

    // One of the panel's 23 key numbers, "01" to "21", "27", "28"; a single
    // digit is taken as its two-digit form.
    static std::optional<QByteArray> KeyNumber(const QString& strValue, QString& strError);
    static std::optional<int> Integer(const QString& strName, const QString& strValue, int nFirst, int nLast,
                                      QString& strError);
    // A command text in the panel's code page, GBK.
    static std::optional<QByteArray> CommandText(const QString& strName, const QString& strValue, QString& strError);
    // The first argument whose bytes do not survive the trip into a QString
    // (a GBK file name on a UTF-8 system): used as a name, it would open or
    // write a file of another name. Nothing when every argument is sound.
    static std::optional<QByteArray> FirstUnrepresentable(int argc, const char* const* argv);
    // What the user is told about such an argument.
    static QString UnrepresentableMessage(const QByteArray& strArgument);
};
