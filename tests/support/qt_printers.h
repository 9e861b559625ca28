// gtest printers for Qt's value types, so that a failed comparison shows the
// text instead of the object's bytes. Qt's types lie in the global
// namespace, where gtest looks a printer up beside the type.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <ostream>

// As gtest prints a std::string of the same UTF-8: quoted, escaped, and with
// the text itself beside it when it is not plain ASCII.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << ::testing::PrintToString(text.toStdString());
}
