/*
 * Gives each picker page number its fixed tab caption. Pages 0 and 1 hold user profiles and the
 * recent list; the others match catalogue category ids.
 */
#pragma once
// The fourteen picker pages: 0 user-defined, 1 recent, 2 to 13 the catalogue categories.
#include <QString>

namespace quavix::profiles {

inline constexpr int CategoryCount = 14;
inline constexpr int UserCategory = 0;
inline constexpr int RecentCategory = 1;
inline constexpr int FirstCatalogueCategory = 2;

inline QString CategoryCaption(int id) {
    static const char16_t* const captions[CategoryCount] = {
        u"ユーザー定義", u"最近",  u"ビデオ",  u"オーディオ", u"DVD/VCD",
        u"ウェブサイト", u"Apple", u"Samsung", u"HTC",        u"Blackberry",
        u"Nokia",        u"Sony",  u"TV",      u"その他"};
    // Any id outside 0 to 13 gives an empty caption.
    return id >= 0 && id < CategoryCount ? QString::fromUtf16(captions[id]) : QString();
}

} // namespace quavix::profiles
