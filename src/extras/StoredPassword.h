#pragma once
// The stored form of the FTP password: "P" and the password, each character combined with
// a key character. Obfuscated, not encrypted: it keeps the password from a glance only.
#include <QString>

namespace quavix::extras {

QString ScramblePassword(const QString& password);
// The stored form back to the password; a text without the leading "P" reads as empty.
QString UnscramblePassword(const QString& stored);

} // namespace quavix::extras
