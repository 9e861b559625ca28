// The application's Firebase core client: creating the Firebase app with its
// options over the core plug-in's channel. Firebase client instances are
// process-wide: they are fetched where they are used.
#pragma once

#include <string>
#include <vector>

#include "app/config/firebase_options.h"
#include "app/firebase/firebase_exception.h"
#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/channels/messenger.h"

namespace veltrakin::app::firebase {

using app::FirebaseOptions;

inline constexpr const char* kDefaultAppName = "[DEFAULT]";

// The messenger every Firebase client talks over; set once at start.
void setFirebaseMessenger(engine::Messenger* messenger);
engine::Messenger& firebaseMessenger();

class FirebaseApp {
  public:
    // Creates the app (the default one unless named) and waits until the
    // plug-in has it ready, its stored sign-in restored. Fails with a
    // FirebaseException of the plug-in "core".
    static engine::Future<FirebaseApp> initializeApp(FirebaseOptions options,
                                                     std::string name = kDefaultAppName);
    // An app created before; throws FirebaseException "no-app" otherwise.
    static FirebaseApp instance(const std::string& name = kDefaultAppName);
    static bool exists(const std::string& name = kDefaultAppName);
    // Forgets every app (tests).
    static void resetForTesting();

    const std::string& name() const { return name_; }
    const FirebaseOptions& options() const { return options_; }
    bool operator==(const FirebaseApp& other) const { return name_ == other.name_; }

  private:
    FirebaseApp(std::string name, FirebaseOptions options)
        : name_(std::move(name)), options_(std::move(options)) {}
    static engine::Future<FirebaseApp> initialize(FirebaseOptions options, std::string name);

    std::string name_;
    FirebaseOptions options_;
};

}  // namespace veltrakin::app::firebase
