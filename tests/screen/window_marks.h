// What the screen tests recognise in the program's window: the default
// palette's colours (a session starts without preferences) and the sign-in
// screen by its white Google button.
#pragma once

#include <QImage>
#include <QRect>
#include <optional>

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

inline bool filled(const QImage& window, const QRect& area, QRgb colour) {
    return countNear(window, area, colour) == area.width() * area.height();
}

// In the same client area: the sign-in screen's "Use an email"; on the
// e-mail page the two fields and the accent submit button left of its
// label, in the 420 px column from x 430.
inline const QPoint kUseEmail(640, 333);
inline const QPoint kEmailInput(640, 185);
inline const QPoint kPasswordInput(640, 262);
inline const QRect kSubmitButton(440, 306, 140, 30);

inline bool showsEmailPage(const QImage& window) {
    return filled(window, kSubmitButton, kAccent) && !showsSignIn(window);
}

// The app bar's right end once signed in: the account button's circle (its
// fill left of the initial) and the requests button left of it. A sheet's
// scrim dims them.
inline const QRect kAccountFill(1212, 25, 4, 4);
inline const QRect kRequestsButton(1186, 12, 32, 32);

inline bool showsSignedInShell(const QImage& window) {
    return !showsSignIn(window) && !filled(window, kSubmitButton, kAccent) &&
           filled(window, kAccountFill, kAccentDim) &&
           countNear(window, kRequestsButton, kSurface) <
               kRequestsButton.width() * kRequestsButton.height() - 20;
}

// Starts the session's program, waits for the sign-in screen and opens the
// e-mail page with a click: the window's client area, or none with `why`
// saying what did not show. `page` gets the picture of the e-mail page.
inline std::optional<QRect> startOnEmailPage(ScreenSession& session, std::string& why,
                                             QImage* page = nullptr) {
    const auto window = session.startAndWaitForWindow();
    if (!window) {
        why = session.error().toStdString();
        return std::nullopt;
    }
    if (!showsSignIn(session.grabUntil(*window, showsSignIn)) ||
        !session.click(window->topLeft() + kUseEmail)) {
        why = "no sign-in screen\n" + session.programOutput().toStdString();
        return std::nullopt;
    }
    const QImage shot = session.grabUntil(*window, showsEmailPage);
    if (page != nullptr) {
        *page = shot;
    }
    if (!showsEmailPage(shot)) {
        why = "no e-mail page\n" + session.programOutput().toStdString();
        return std::nullopt;
    }
    return window;
}

// On the e-mail page: a click into each field, the demo account's address
// and password typed, and Return. False when an input did not go through.
inline bool signInAsDemoPlayer(ScreenSession& session, const QPoint& origin) {
    return session.click(origin + kEmailInput) &&
           session.type(QStringLiteral("ayla@demo.veltrakin.test")) &&
           session.click(origin + kPasswordInput) && session.type(QStringLiteral("demo-pass-1")) &&
           session.key(QStringLiteral("Return"));
}

}  // namespace veltrakin::screen_testing
