#pragma once
// The designed windows name Windows fonts; here they are drawn with Noto Sans CJK JP.
namespace quavix::ui {
void InstallFontSubstitutions();
} // namespace quavix::ui
