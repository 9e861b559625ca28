#include "app/matchmaking/domain/activity_taxonomy.h"

namespace veltrakin::matchmaking {

const std::vector<Activity>& activities() {
    static const std::vector<Activity> kActivities = {
        {"combat", "Combat / sécurité", {"Escorte", "Gunner", "Primes", "Défense de convoi"}},
        {"cargo", "Cargo / commerce", {"Remplir le vaisseau", "Convoi / hauling"}},
        {"industrie", "Industrie", {"Minage", "Salvage", "Raffinage"}},
        {"secours", "Secours", {"Sauvetage / SOS", "Médical", "Ravito / réparation"}},
        {"exploration",
         "Exploration / missions",
         {"Exploration", "Contrats / missions", "Repérage"}},
        {"autre", "Autre", {"Autre"}},
    };
    return kActivities;
}

const Activity* activityByKey(std::string_view key) {
    for (const auto& activity : activities()) {
        if (activity.key == key) {
            return &activity;
        }
    }
    return nullptr;
}

std::string shortLabel(const Activity& activity) {
    auto cut = activity.label.find(" / ");
    return cut == std::string::npos ? activity.label : activity.label.substr(0, cut);
}

}  // namespace veltrakin::matchmaking
