// What the screen tests recognise in the program's window: the default
// palette's colours (a session starts without preferences) and the sign-in
// screen by its white Google button.
#pragma once

#include <QImage>
#include <QRect>

#include "screen_session.h"

namespace veltrakin::screen_testing {

constexpr QRgb kBackground = 0xFF0A0704;
constexpr QRgb kSurface = 0xFF16100A;
constexpr QRgb kTextPrimary = 0xFFF0E4D0;
constexpr QRgb kAccent = 0xFFFF6920;
constexpr QRgb kAccentDim = 0xFF2A1A0E;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The Google button in a client area of 1280 px: full width of the 420 px
// column (430..850), from 219 to 267 px down; its label starts on the left,
// so its right part is plain white.
inline const QRect kGoogleButtonRight(700, 225, 140, 36);

inline bool showsSignIn(const QImage& window) {
    return countNear(window, kGoogleButtonRight, kWhite) ==
           kGoogleButtonRight.width() * kGoogleButtonRight.height();
}

}  // namespace veltrakin::screen_testing
