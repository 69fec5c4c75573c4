#pragma once
// Pages of the maker that windows open in the browser. The maker's site lives under a
// reserved example domain until a real one is chosen.
#include <QString>

namespace quavix::ui {

inline const QString kProductPageUrl = QStringLiteral("https://orvane-soft.example/quavix/");
inline const QString kUserGuideUrl = QStringLiteral("https://orvane-soft.example/quavix/guide/");
inline const QString kUpdateLogUrl = QStringLiteral("https://orvane-soft.example/quavix/updates/");
inline const QString kSupportMail = QStringLiteral("mailto:support@orvane-soft.example");
inline const QString kTwitterUrl = QStringLiteral("https://twitter.com/orvanesoft");

} // namespace quavix::ui
