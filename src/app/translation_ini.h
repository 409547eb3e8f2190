#pragma once

#include <QString>

class QTranslator;

// The interface language, chosen once per start: the stored choice (app_i18n),
// else the system's when a translation exists for it, else English.
namespace Translation_Ini {

// The language to use at this start; stores nothing.
QString GetCurTranslation();
// Stores a language name (without a ".qm" ending) as the choice.
void SetCurTranslation(const QString& name);
// Loads and installs the translation; false when one was wanted and failed.
bool UpdateTranslation();

// Log texts (tests look for them).
constexpr char kLogLoadFailed[] = "load translator failed.";

} // namespace Translation_Ini

// Loads the compiled-in translation of name into tr and stores the outcome as
// the choice (the name, or empty after a failure).
bool LoadTr(const QString& name, QTranslator* tr);
