// The error a crew record raises when a document holds a value it cannot
// stand for (a reward that is no text, a headcount that is no finite number,
// a time beyond the instant range). It names the field, never its value.
#pragma once

#include <stdexcept>
#include <string>

namespace veltrakin::matchmaking {

class RecordFormatError : public std::runtime_error {
  public:
    RecordFormatError(const std::string& field, const std::string& problem)
        : std::runtime_error("field \"" + field + "\": " + problem), field_(field) {}
    const std::string& field() const { return field_; }

  private:
    std::string field_;
};

}  // namespace veltrakin::matchmaking
