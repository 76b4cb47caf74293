#include "sync/Reply.h"

#include <nlohmann/json.hpp>

namespace orvex::sync {

// Keeps the top-level fields of a JSON object as the parser reports them, with the literal text of
// numbers; anything nested is only noted as an array or an object.
class ReplyBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit ReplyBuilder(Reply& reply) : reply_(reply) {}

    bool null() override { return value(Reply::Kind::Null, {}); }
    bool boolean(bool val) override { return value(Reply::Kind::Boolean, val ? "true" : "false"); }
    bool number_integer(number_integer_t val) override {
        // Non-negative integers come as unsigned, so a signed zero was written "-0".
        return value(Reply::Kind::Number, val == 0 ? std::string("-0") : std::to_string(val));
    }
    bool number_unsigned(number_unsigned_t val) override {
        return value(Reply::Kind::Number, std::to_string(val));
    }
    bool number_float(number_float_t, const string_t& literal) override {
        return value(Reply::Kind::Number, literal);
    }
    bool string(string_t& val) override { return value(Reply::Kind::String, val); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(Reply::Kind::Object); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Reply::Kind::Array); }
    bool end_array() override { return close(); }
    bool key(string_t& val) override {
        key_ = val;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    bool topLevelObject() const { return topLevelObject_; }

private:
    bool value(Reply::Kind kind, std::string text) {
        if (depth_ == 1)
            reply_.fields_[key_] = Reply::Field{kind, std::move(text)};
        return true;
    }
    bool open(Reply::Kind kind) {
        if (depth_ == 0)
            topLevelObject_ = kind == Reply::Kind::Object;
        else if (depth_ == 1)
            reply_.fields_[key_] = Reply::Field{kind, {}};
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }

    Reply& reply_;
    std::string key_;
    int depth_ = 0;
    bool topLevelObject_ = false;
};

Reply Reply::parse(const QByteArray& body) {
    Reply reply;
    ReplyBuilder builder(reply);
    const bool wellFormed = nlohmann::json::sax_parse(body.cbegin(), body.cend(), &builder);
    if (!wellFormed || !builder.topLevelObject())
        reply.fields_.clear();
    return reply;
}

const Reply::Field* Reply::find(const std::string& name) const {
    const auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : &it->second;
}

namespace {

const Reply::Field& require(const Reply& reply, const std::string& name) {
    const Reply::Field* field = reply.find(name);
    if (field == nullptr)
        throw ReplyError("the reply has no field " + name);
    return *field;
}

// Optional sign, then decimal digits only, within the 32-bit signed range.
bool parseDecimalInt32(const std::string& text, std::int32_t& value) {
    std::string_view digits(text);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return false;
    for (char c : digits)
        if (c < '0' || c > '9')
            return false;
    std::int64_t magnitude = 0;
    for (char c : digits) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > 2147483648LL)
            return false;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > 2147483647LL)
        return false;
    value = std::int32_t(signedValue);
    return true;
}

} // namespace

QString readText(const Reply& reply, const std::string& name) {
    const Reply::Field& field = require(reply, name);
    if (field.kind == Reply::Kind::Array || field.kind == Reply::Kind::Object)
        throw ReplyError("the field " + name + " is not a single value");
    return QString::fromStdString(field.text);
}

std::int32_t readInteger(const Reply& reply, const std::string& name) {
    const Reply::Field& field = require(reply, name);
    std::int32_t value = 0;
    switch (field.kind) {
    case Reply::Kind::Boolean:
        return field.text == "true" ? 1 : 0;
    case Reply::Kind::Number:
    case Reply::Kind::String:
        if (parseDecimalInt32(field.text, value))
            return value;
        throw ReplyError("the field " + name + " is not a 32-bit decimal integer");
    case Reply::Kind::Null:
    case Reply::Kind::Array:
    case Reply::Kind::Object:
        break;
    }
    throw ReplyError("the field " + name + " is not an integer");
}

} // namespace orvex::sync
