// Late-bound automation: references, variants, safe arrays and IDispatch calls by member name.
// Every failing call throws AutomationError (a CadError) with the HRESULT and the server's text.
// Member ids are asked once per interface and name and kept in the Session, which also counts
// the calls per member.
#pragma once

#include <windows.h>
// after windows.h: the automation types
#include <oaidl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad/cad.h"
#include "com/call_watch.h"
#include "shell/error.h"

namespace torvane::com {

// A failed automation call. what() names the member, the HRESULT and the server's description.
class AutomationError : public CadError {
public:
    AutomationError(std::string member, HRESULT result, const std::string& description);
    // A call the CAD did not take because it was busy, and a call given up in flight: what() is
    // busyText's and givenUpText's.
    static AutomationError busy(std::string member, HRESULT result);
    static AutomationError givenUp(std::string member, HRESULT result, GiveUp why);
    HRESULT result() const noexcept { return result_; }
    const std::string& member() const noexcept { return member_; }

private:
    struct WholeText {};
    AutomationError(std::string member, HRESULT result, const std::string& text, WholeText);
    std::string member_;
    HRESULT result_;
};

// "0x80010001".
std::string hresultText(HRESULT result);

// Owns one reference of a COM interface.
template <class T> class ComRef {
public:
    ComRef() = default;
    // Takes over the reference the caller holds.
    explicit ComRef(T* adopted) noexcept : p_(adopted) {}
    ComRef(const ComRef& other) noexcept : p_(other.p_)
    {
        if (p_)
            p_->AddRef();
    }
    ComRef(ComRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComRef& operator=(ComRef other) noexcept
    {
        std::swap(p_, other.p_);
        return *this;
    }
    ~ComRef() { reset(); }

    void reset() noexcept
    {
        if (T* p = std::exchange(p_, nullptr))
            p->Release();
    }
    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    // For out parameters: releases what is held and hands out the slot.
    T** put() noexcept
    {
        reset();
        return &p_;
    }

private:
    T* p_ = nullptr;
};

// Owns a VARIANT: cleared on destruction.
class Variant {
public:
    Variant() noexcept { VariantInit(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    Variant(Variant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
    Variant& operator=(Variant&& other) noexcept;
    ~Variant() { VariantClear(&v_); }

    VARIANT* get() noexcept { return &v_; }
    const VARIANT& operator*() const noexcept { return v_; }
    const VARIANT* operator->() const noexcept { return &v_; }

    static Variant ofInt(std::int32_t value);
    static Variant ofShort(std::int16_t value);
    static Variant ofDouble(double value);
    static Variant ofBool(bool value);
    static Variant ofText(std::string_view utf8);
    // An optional argument left out.
    static Variant missing();
    // A by-reference argument the server fills in: target receives the value.
    static Variant byReference(Variant& target);
    static Variant ofDoubles(const std::vector<double>& values);
    static Variant ofPoint(const cad::Point& point);
    static Variant ofPointList(const cad::PointList& points);
    // An object argument (adds a reference).
    static Variant ofObject(IDispatch* object);
    // Takes over a safe array.
    static Variant ofArray(VARTYPE elementType, SAFEARRAY* array);

private:
    VARIANT v_;
};

// Call arguments in order (a braced list would have to copy them).
template <class... Values> std::vector<Variant> arguments(Values&&... values)
{
    std::vector<Variant> out;
    out.reserve(sizeof...(values));
    (out.push_back(std::forward<Values>(values)), ...);
    return out;
}

// Texts at the edge: UTF-8 inside, UTF-16 BSTR outside.
std::wstring wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(const wchar_t* text, std::size_t length);
std::string utf8FromBstr(BSTR text);

// Readers of returned values; each throws CadError naming `what` when the value has another type.
std::string textOf(const VARIANT& v, std::string_view what);
double doubleOf(const VARIANT& v, std::string_view what);
std::int64_t integerOf(const VARIANT& v, std::string_view what);
bool boolOf(const VARIANT& v, std::string_view what);
// A safe array of numbers (VT_R8, or variants holding numbers), read from its lower to its upper
// bound.
std::vector<double> doublesOf(const VARIANT& v, std::string_view what);
cad::Point pointOf(const VARIANT& v, std::string_view what);
// The objects of a safe array (VT_DISPATCH, VT_UNKNOWN or variants holding either; by value or
// by reference), lower to upper bound, each asked for its dispatch interface.
std::vector<ComRef<IDispatch>> objectsOf(const VARIANT& v, std::string_view what);
// The variant with one level of VT_BYREF taken away.
const VARIANT& dereferenced(const VARIANT& v) noexcept;

// The filter as the two safe arrays a selection takes: 16-bit group codes and text values.
std::pair<Variant, Variant> filterArguments(const cad::Filter& filter);

// How object ids travel: the integer type the server uses for them.
enum class IdType { Int32, Int64 };

// What the calls of one connection share: member ids by interface and name, call counts by
// member, the type of object ids, the application's window.
class Session {
public:
    DISPID memberId(IDispatch* object, std::string_view interfaceName, const char* member);
    void countCall(const char* member) { ++calls_[member]; }
    const std::map<std::string, std::uint64_t>& calls() const noexcept { return calls_; }
    void resetCalls() { calls_.clear(); }

    IdType idType = IdType::Int32;
    std::uint64_t nameLookups = 0;
    std::intptr_t applicationWindow = 0;

private:
    std::map<std::pair<std::string, std::string>, DISPID, std::less<>> ids_;
    std::map<std::string, std::uint64_t> calls_;
};

// An automation object and the interface name its member ids are kept under.
class Dispatch {
public:
    Dispatch() = default;
    // Takes over one reference of object.
    Dispatch(std::shared_ptr<Session> session, IDispatch* object, std::string interfaceName);
    // Adds a reference of object.
    static Dispatch borrow(std::shared_ptr<Session> session, IDispatch* object, std::string interfaceName);
    // Takes over the object held by a returned variant (VT_DISPATCH or VT_UNKNOWN).
    static Dispatch fromResult(std::shared_ptr<Session> session, Variant result, std::string interfaceName,
                               std::string_view member);

    Variant get(const char* member) const;
    Variant get(const char* member, std::vector<Variant> arguments) const;
    void put(const char* member, Variant value) const;
    Variant call(const char* member, std::vector<Variant> arguments = {}) const;
    // A getter returning an object, seen under interfaceName.
    Dispatch object(const char* member, std::string interfaceName, std::vector<Variant> arguments = {}) const;

    IDispatch* raw() const noexcept { return object_.get(); }
    Session& session() const noexcept { return *session_; }
    const std::shared_ptr<Session>& sharedSession() const noexcept { return session_; }
    const std::string& interfaceName() const noexcept { return interface_; }
    explicit operator bool() const noexcept { return static_cast<bool>(object_); }
    // The same object (COM identity).
    bool sameObject(const Dispatch& other) const;

private:
    Variant invoke(const char* member, WORD flags, std::vector<Variant>& arguments) const;

    std::shared_ptr<Session> session_;
    ComRef<IDispatch> object_;
    std::string interface_;
};

// A safe array that is destroyed unless handed over.
class SafeArray {
public:
    SafeArray(VARTYPE type, ULONG count);
    SafeArray(const SafeArray&) = delete;
    SafeArray& operator=(const SafeArray&) = delete;
    ~SafeArray();
    void set(LONG index, void* value);
    SAFEARRAY* release() noexcept { return std::exchange(array_, nullptr); }
    SAFEARRAY* get() const noexcept { return array_; }

private:
    SAFEARRAY* array_;
};

} // namespace torvane::com
