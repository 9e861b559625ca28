/*
 * Builds the per-engine Identity: the constructor wraps the page, sheet and dialog stacks in list
 * models, relays snack-bar changes as snackBarChanged and attaches the object as the engine's
 * singleton, and the destructor undoes these. View models reach it through of(), from an item's
 * QML engine. The free functions register the QML module once and map the shell's places and every
 * entry name to files under the module's resource prefix.
 */
#include "app/matchmaking/ui/identity_views.h"

#include <QQmlEngine>

#include "app/l10n/locale_scope.h"
#include "app/matchmaking/ui/layer_views.h"
#include "app/root/orvelle_app.h"
#include "app/ui/app_shell_model.h"
#include "app/ui/shared_controls/controls_module.h"

// The module's type registration, generated with it.
void qml_register_types_Veltrakin_Matchmaking();

namespace veltrakin::matchmaking {

namespace {

// Joins the module's resource prefix and a file name: "AuthGate.qml" becomes
// qrc:/qt/qml/Veltrakin/Matchmaking/AuthGate.qml.
QUrl viewUrl(const char* file) {
    return QUrl(QStringLiteral("qrc:/qt/qml/Veltrakin/Matchmaking/") + QLatin1String(file));
}

}  // namespace

void registerIdentityViewsModule() {
    // The function-local static runs the lambda on the first call only, so each later constructor
    // registers nothing again; the controls module is registered before this module's own types.
    static const bool registered = [] {
        app::registerControlsModule();
        qml_register_types_Veltrakin_Matchmaking();
        return true;
    }();
    (void)registered;
}

app::AppShellModel::Sources identityShellSources() {
    return {viewUrl("AuthGate.qml"), viewUrl("RequestsAction.qml"), viewUrl("AccountAction.qml"),
            viewUrl("LayerHost.qml")};
}

std::vector<QUrl> identityFirstScreenViews() {
    const app::AppShellModel::Sources shell = identityShellSources();
    return {shell.body, shell.requestsAction, shell.accountAction, shell.layers,
            viewUrl("LoginScreen.qml")};
}

// context_ is built from pages_, sheets_, dialogs_, snackBars_ and shown_. That works only because
// the header declares all of them before context_, and members are initialised in declaration
// order, not in the order written here.
IdentityViews::IdentityViews(QQmlEngine& engine, std::shared_ptr<MatchmakingState> state,
                             engine::Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      engine_(engine),
      state_(std::move(state)),
      snackBars_(std::make_shared<SnackBarHost>(scheduler)),
      context_(std::make_shared<ViewSurfaces>(
                   ViewSurfaces{pages_, sheets_, dialogs_, snackBars_,
                                [engine = &engine]() -> const app::L& {
                                    // Looked up on every call, so a later change of the engine's
                                    // language shows; an engine without a localisation scope falls
                                    // back to the English lookup.
                                    const app::LocaleScope* scope =
                                        app::EngineSingleton<app::LocaleScope>::of(engine);
                                    return scope ? scope->variant() : app::lookupL("en");
                                }}),
               shown_.token()) {
    registerIdentityViewsModule();
    const auto sourceOf = [this](const std::string& name) { return viewSource(name); };
    // Each list model reads its stack through the lambda and resolves a row's file through
    // viewSource; this object is its parent.
    pageModel_ = new LayerListModel(
        *pages_, [stack = pages_.get()] { return stack->layers(); }, sourceOf, this);
    sheetModel_ = new LayerListModel(
        *sheets_, [stack = sheets_.get()] { return stack->layers(); }, sourceOf, this);
    dialogModel_ = new LayerListModel(
        *dialogs_, [stack = dialogs_.get()] { return stack->layers(); }, sourceOf, this);
    listeners_.emplace_back(snackBars_.get(),
                            snackBars_->addListener([this] { emit snackBarChanged(); }));
    // Attached last, so a lookup through of() finds only a fully built object.
    app::EngineSingleton<IdentityViews>::attach(engine_, this);
}

IdentityViews::~IdentityViews() {
    // Detached first, so no view model finds the object while it is being torn down.
    app::EngineSingleton<IdentityViews>::detach(engine_, this);
    // The models follow the stacks, which go with this object's members.
    delete pageModel_;
    delete sheetModel_;
    delete dialogModel_;
    for (auto& [notifier, id] : listeners_) {
        notifier->removeListener(id);
    }
    shown_.end();
}

IdentityViews* IdentityViews::of(const QObject* item) {
    return app::EngineSingleton<IdentityViews>::of(item ? qmlEngine(item) : nullptr);
}

bool IdentityViews::snackBarVisible() const {
    return snackBars_->visible();
}
QString IdentityViews::snackBarText() const {
    return QString::fromStdString(snackBars_->text());
}

std::string IdentityViews::localeName() const {
    return context_.language().localeName();
}

std::shared_ptr<UrlOpener> IdentityViews::urlOpener() const {
    // One refusing opener shared by every instance, returned while the services hold none.
    static const auto refusing = std::make_shared<RefusingUrlOpener>();
    return services_.urlOpener ? services_.urlOpener : refusing;
}

void IdentityViews::setViewSource(const std::string& name, QUrl source) {
    viewSources_[name] = std::move(source);
}

QUrl IdentityViews::viewSource(const std::string& name) const {
    const auto it = viewSources_.find(name);
    return it == viewSources_.end() ? QUrl() : it->second;
}

std::optional<Layer> IdentityViews::layer(ViewHolder holder, LayerId id) const {
    switch (holder) {
        case ViewHolder::page:
            return pages_->layer(id);
        case ViewHolder::sheet:
            return sheets_->layer(id);
        case ViewHolder::dialog:
            return dialogs_->layer(id);
        case ViewHolder::shell:
            break;
    }
    return std::nullopt;
}

void IdentityViews::dismissTopPage() {
    pages_->dismissTop();
}
void IdentityViews::dismissTopSheet() {
    sheets_->dismissTop();
}
void IdentityViews::dismissTopDialog() {
    dialogs_->dismissTop();
}

namespace {

template <typename Stack>
void dismissIfTop(Stack& stack, double id) {
    const std::optional<Layer> top = stack.top();
    // QML passes the id as a number, so it is compared as a double. Nothing happens on an empty
    // stack or when another entry is on top: if sheet 3 closes itself after sheet 4 opened over
    // it, 3 differs from 4 and sheet 4 stays.
    if (top && static_cast<double>(top->id) == id) {
        stack.dismissTop();
    }
}

}  // namespace

void IdentityViews::dismissSheet(double id) {
    dismissIfTop(*sheets_, id);
}
void IdentityViews::dismissDialog(double id) {
    dismissIfTop(*dialogs_, id);
}

IdentityViews* installIdentityViews(app::OrvelleApp& root, std::shared_ptr<MatchmakingState> state,
                                    engine::Scheduler& scheduler,
                                    std::shared_ptr<Clipboard> clipboard) {
    auto* views = new IdentityViews(root.engine(), std::move(state), scheduler, &root);
    views->setClipboard(std::move(clipboard));
    root.shell().setSources(identityShellSources());
    for (const auto& [name, file] : moduleViews()) {
        views->setViewSource(name, viewUrl(file));
    }
    return views;
}

}  // namespace veltrakin::matchmaking
