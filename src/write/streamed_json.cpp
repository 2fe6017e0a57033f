#include "write/streamed_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zandrop {

namespace {

using Json = nlohmann::json;

// Deeper nesting than any manifest has is refused: it would only cost memory,
// and taking a very deep value apart would exhaust the call stack.
constexpr std::size_t kDepthLimit = 64;

// Empties a value for reuse, keeping what its lists have allocated.
void reset(JsonValue& value) {
  value.kind = JsonValue::Kind::Null;
  value.text.clear();
  value.items.clear();
  value.members.clear();
}

// Builds values from the parser's events. Values are written in place into
// their parent, and the streamed list holds one item that every next item
// reuses.
class StreamBuilder {
 public:
  StreamBuilder(std::string_view streamedKey, const StreamedItem& onItem)
      : streamedKey_(streamedKey), onItem_(onItem) {}

  JsonValue takeRoot() { return std::move(root_); }

  bool null() { return finish(newChild(), JsonValue::Kind::Null); }
  bool boolean(bool value) {
    JsonValue& child = newChild();
    child.counted = value ? 1 : 0;
    return finish(child, JsonValue::Kind::Boolean);
  }
  bool number_integer(std::int64_t value) {
    JsonValue& child = newChild();
    child.whole = value;
    return finish(child, JsonValue::Kind::Signed);
  }
  bool number_unsigned(std::uint64_t value) {
    JsonValue& child = newChild();
    child.counted = value;
    return finish(child, JsonValue::Kind::Unsigned);
  }
  bool number_float(double, const std::string&) {
    return finish(newChild(), JsonValue::Kind::Float);
  }
  bool string(std::string& value) {
    JsonValue& child = newChild();
    child.text = std::move(value);
    return finish(child, JsonValue::Kind::Text);
  }
  bool binary(Json::binary_t&) { return finish(newChild(), JsonValue::Kind::Null); }

  bool start_object(std::size_t) { return open(JsonValue::Kind::Object); }
  bool start_array(std::size_t) {
    const bool streamed = stack_.size() == 1 && stack_[0]->isObject() &&
                          stack_[0]->members.back().key == streamedKey_;
    open(JsonValue::Kind::List);
    if (streamed) streamed_ = stack_.back();
    return true;
  }
  bool key(std::string& name) {
    auto& members = stack_.back()->members;
    const auto given = std::ranges::find(members, name, &JsonField::key);
    if (given != members.end()) {
      if (&given->value == streamed_) streamed_ = nullptr;
      members.erase(given);
    }
    members.push_back({std::move(name), {}});
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() {
    if (stack_.back() == streamed_) streamed_->items.clear();
    return close();
  }

  template <typename Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }

 private:
  // The place the next value goes: the root, a list's next item or the
  // member whose key was just read.
  JsonValue& newChild() {
    if (stack_.empty()) {
      reset(root_);
      return root_;
    }
    JsonValue& parent = *stack_.back();
    if (!parent.isList()) return parent.members.back().value;
    if (&parent != streamed_) return parent.items.emplace_back();
    if (parent.items.empty()) parent.items.emplace_back();
    reset(parent.items.front());
    return parent.items.front();
  }

  bool finish(JsonValue& value, JsonValue::Kind kind) {
    value.kind = kind;
    completed();
    return true;
  }

  bool open(JsonValue::Kind kind) {
    if (stack_.size() >= kDepthLimit)
      throw std::invalid_argument("the JSON nests deeper than " + std::to_string(kDepthLimit) +
                                  " levels");
    JsonValue& value = newChild();
    value.kind = kind;
    stack_.push_back(&value);
    return true;
  }

  bool close() {
    stack_.pop_back();
    completed();
    return true;
  }

  // Hands an item of the streamed list on as soon as it is whole.
  void completed() {
    if (stack_.size() == 2 && stack_.back() == streamed_)
      onItem_(streamed_->items.front(), itemCount_++);
  }

  std::string_view streamedKey_;
  const StreamedItem& onItem_;
  JsonValue root_;
  std::vector<JsonValue*> stack_;  // the objects and lists being read, outermost first
  JsonValue* streamed_ = nullptr;
  std::size_t itemCount_ = 0;
};

}  // namespace

const JsonValue* JsonValue::member(std::string_view key) const {
  const auto member = std::ranges::find(members, key, &JsonField::key);
  return member == members.end() ? nullptr : &member->value;
}

JsonValue parseStreamedJson(std::string_view text, std::string_view streamedKey,
                            const StreamedItem& onItem) {
  StreamBuilder builder(streamedKey, onItem);
  Json::sax_parse(text, &builder);
  return builder.takeRoot();
}

}  // namespace zandrop
