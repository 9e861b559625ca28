/*
 * Picks a text by the L variant's dynamic type: French, Spanish or English when it matches, else
 * German.
 */
#include "app/l10n/texts.h"

namespace veltrakin::app {

const std::string& pickText(const L& l, const Texts4& texts) {
    if (dynamic_cast<const LFr*>(&l)) {
        return texts.fr;
    }
    if (dynamic_cast<const LEs*>(&l)) {
        return texts.es;
    }
    if (dynamic_cast<const LEn*>(&l)) {
        return texts.en;
    }
    return texts.de;
}

}  // namespace veltrakin::app
