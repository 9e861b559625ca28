#include "app/matchmaking/ui/identity_views.h"

#include <QQmlEngine>
#include <QVariantMap>

#include "app/l10n/locale_scope.h"
#include "app/root/orvelle_app.h"
#include "app/ui/app_shell_model.h"

// The module's type registration, generated with it.
void qml_register_types_Veltrakin_Matchmaking();

namespace veltrakin::matchmaking {

namespace {

void registerModule() {
    static const bool registered = [] {
        qml_register_types_Veltrakin_Matchmaking();
        return true;
    }();
    (void)registered;
}

template <typename Stack>
QVariantList entries(const Stack& stack) {
    QVariantList out;
    for (const Layer& layer : stack.layers()) {
        out.append(QVariantMap{{"id", static_cast<double>(layer.id)},
                               {"name", QString::fromStdString(layer.name)}});
    }
    return out;
}

}  // namespace

IdentityViews::IdentityViews(QQmlEngine& engine, std::shared_ptr<MatchmakingState> state,
                             ve::Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      engine_(engine),
      state_(std::move(state)),
      snackBars_(std::make_shared<SnackBarHost>(scheduler)),
      context_(std::make_shared<ViewSurfaces>(
                   ViewSurfaces{pages_, sheets_, dialogs_, snackBars_,
                                [engine = &engine]() -> const ve::L& {
                                    const ve::LocaleScope* scope =
                                        ve::EngineSingleton<ve::LocaleScope>::of(engine);
                                    return scope ? scope->variant() : ve::lookupL("en");
                                }}),
               shown_.token()) {
    registerModule();
    for (ve::ChangeNotifier* stack :
         std::initializer_list<ve::ChangeNotifier*>{pages_.get(), sheets_.get(), dialogs_.get()}) {
        listeners_.emplace_back(stack, stack->addListener([this] { emit layersChanged(); }));
    }
    listeners_.emplace_back(snackBars_.get(),
                            snackBars_->addListener([this] { emit snackBarChanged(); }));
    ve::EngineSingleton<IdentityViews>::attach(engine_, this);
}

IdentityViews::~IdentityViews() {
    ve::EngineSingleton<IdentityViews>::detach(engine_, this);
    for (auto& [notifier, id] : listeners_) {
        notifier->removeListener(id);
    }
    shown_.end();
}

IdentityViews* IdentityViews::of(const QObject* item) {
    return ve::EngineSingleton<IdentityViews>::of(item ? qmlEngine(item) : nullptr);
}

QVariantList IdentityViews::pages() const {
    return entries(*pages_);
}
QVariantList IdentityViews::sheets() const {
    return entries(*sheets_);
}
QVariantList IdentityViews::dialogs() const {
    return entries(*dialogs_);
}
bool IdentityViews::snackBarVisible() const {
    return snackBars_->visible();
}
QString IdentityViews::snackBarText() const {
    return QString::fromStdString(snackBars_->text());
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

IdentityViews* installIdentityViews(ve::OrvelleApp& root, std::shared_ptr<MatchmakingState> state,
                                    ve::Scheduler& scheduler) {
    auto* views = new IdentityViews(root.engine(), std::move(state), scheduler, &root);
    const auto url = [](const char* file) {
        return QUrl(QStringLiteral("qrc:/qt/qml/Veltrakin/Matchmaking/") + QLatin1String(file));
    };
    root.shell().setSources(
        {url("AuthGate.qml"), url("RequestsAction.qml"), url("AccountAction.qml")});
    return views;
}

}  // namespace veltrakin::matchmaking
