// A Firebase app: its name, its options and its service clients, made on
// first use. Apps are process-wide and live until the process ends (or
// until a test calls deleteAll).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "veltrakin/engine/async/scheduler.h"
#include "veltrakin/firebase/app_options.h"

namespace veltrakin::firebase {

class AuthClient;
class FirestoreClient;
class IoThread;

class App {
  public:
    // Creates the app, or returns the existing one when the options agree.
    // Throws AppError "invalid-argument" for options lacking the API key,
    // the app id or the project id, and "duplicate-app" for other options
    // under a name already taken.
    static App& create(const std::string& name, const AppOptions& options);
    // The app of that name, or null.
    static App* find(const std::string& name);
    static std::vector<App*> all();
    // Ends every app (tests).
    static void deleteAll();

    ~App();
    const std::string& name() const { return name_; }
    const AppOptions& options() const { return options_; }

    AuthClient& auth();
    FirestoreClient& firestore();

  private:
    App(std::string name, AppOptions options, engine::Scheduler& loop);

    std::string name_;
    AppOptions options_;
    engine::Scheduler& loop_;
    std::unique_ptr<IoThread> io_;
    std::unique_ptr<AuthClient> auth_;
    std::unique_ptr<FirestoreClient> firestore_;
};

}  // namespace veltrakin::firebase
