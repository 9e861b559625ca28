# Plural choice through ICU's CLDR plural rules.
find_package(ICU REQUIRED COMPONENTS uc i18n)
target_link_libraries(veltrakin_app_logic PUBLIC ICU::uc ICU::i18n)
