#pragma once

#include "backend/ServerObjectField.h"
#include "backend/ServerValue.h"

namespace Tarvo {

// A member of record type R, of field kind F, reached through its member pointer.
template <typename R, typename F>
class ServerObjectMember final : public ServerObjectField {
public:
    explicit ServerObjectMember(F R::*member) : m_member(member) {}

    void Parse(ServerObjectBase& record, std::string_view serverKey, const JsonValue& value,
               bool initEmptyArrays) const override {
        ServerValue<F>::Fill(static_cast<R&>(record).*m_member, serverKey, value, initEmptyArrays);
    }

    JsonValue Export(ServerObjectBase& record, bool onlyUploadableFields) const override {
        return ServerValue<F>::ExportField(static_cast<R&>(record).*m_member, onlyUploadableFields);
    }

private:
    F R::*m_member;
};

} // namespace Tarvo
