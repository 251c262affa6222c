/*
 * Wraps late-bound automation for the BricsCAD connection. Variant, SafeArray and ComRef own their
 * COM resources, and arguments are built into them with the of* factories. Dispatch::invoke
 * resolves member ids through the shared Session cache, reverses the arguments into DISPPARAMS and
 * calls IDispatch::Invoke. It waits out busy rejections and turns any failure into
 * AutomationError. Returned values are read back with textOf, doubleOf, doublesOf, objectsOf and
 * the other readers, which unwrap one VT_BYREF level and throw CadError on an unexpected type.
 */
#include "com/automation.h"

#include <algorithm>
#include <cstdio>

namespace torvane::com {

std::string hresultText(HRESULT result)
{
    // Two prefix characters, eight hex digits and the terminator need 11 bytes, so "0x80010001"
    // always fits.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08lX", static_cast<unsigned long>(result));
    return buffer;
}

namespace {

std::string systemText(HRESULT result)
{
    wchar_t* text = nullptr;
    // The system allocates the buffer and n counts its wide characters. When no message exists,
    // the result is an empty string.
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = n ? utf8FromWide(text, n) : std::string();
    LocalFree(text);
    // System messages end in CR LF, which is trimmed so the text can be embedded in a sentence.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    return out;
}

// The server's description of a DISP_E_EXCEPTION; frees the strings it holds.
std::string exceptionText(EXCEPINFO& info, HRESULT& result)
{
    // A deferred fill-in must run before the description is read, or the fields may still be
    // empty.
    if (info.pfnDeferredFillIn)
        info.pfnDeferredFillIn(&info);
    std::string text = info.bstrDescription ? utf8FromBstr(info.bstrDescription) : std::string();
    // A nonzero scode replaces the caller's HRESULT, so the error reports the server's own code
    // rather than DISP_E_EXCEPTION.
    if (info.scode != 0)
        result = info.scode;
    // After this the EXCEPINFO's strings are freed and must not be read again.
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    return text;
}

[[noreturn]] void wrongType(const VARIANT& v, std::string_view what, const char* wanted)
{
    throw CadError(std::string(what) + ": expected " + wanted + ", got variant type " + std::to_string(v.vt));
}

// Lower and upper bound of a one-dimensional safe array.
std::pair<LONG, LONG> boundsOf(SAFEARRAY* array, std::string_view what)
{
    LONG lower = 0;
    // Upper starts below lower so that the pair is an empty range until both bounds are read.
    LONG upper = -1;
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(array, 1, &upper)))
        throw CadError(std::string(what) + ": not a one-dimensional array");
    return {lower, upper};
}

// The safe array of a VT_ARRAY or VT_BYREF | VT_ARRAY variant.
SAFEARRAY* arrayOf(const VARIANT& v)
{
    if (v.vt & VT_BYREF)
        return v.pparray ? *v.pparray : nullptr;
    return v.parray;
}

// Element i of a one-dimensional array into out; CadError naming what when the array refuses.
void elementOf(SAFEARRAY* array, LONG i, void* out, std::string_view what)
{
    // For BSTR, VARIANT and interface elements SafeArrayGetElement hands back a copy or an added
    // reference that the caller owns.
    const HRESULT hr = SafeArrayGetElement(array, &i, out);
    if (FAILED(hr))
        throw CadError(std::string(what) + ": element " + std::to_string(i) + " cannot be read (" + hresultText(hr) +
                       ")");
}

} // namespace

AutomationError::AutomationError(std::string member, HRESULT result, const std::string& description)
    : CadError("BricsCAD call " + member + " failed (" + hresultText(result) + ")" +
               (description.empty() ? std::string() : ": " + description)),
      member_(std::move(member)), result_(result)
{
}

// WholeText selects this overload, which uses text verbatim as what() instead of building the
// "BricsCAD call … failed" sentence.
AutomationError::AutomationError(std::string member, HRESULT result, const std::string& text, WholeText)
    : CadError(text), member_(std::move(member)), result_(result)
{
}

AutomationError AutomationError::busy(std::string member, HRESULT result)
{
    std::string text = busyText(member, result);
    return AutomationError(std::move(member), result, text, WholeText{});
}

AutomationError AutomationError::givenUp(std::string member, HRESULT result, GiveUp why)
{
    std::string text = givenUpText(member, result, why);
    return AutomationError(std::move(member), result, text, WholeText{});
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    // Self-assignment is skipped because clearing first would destroy the value about to be taken.
    if (this != &other) {
        VariantClear(&v_);
        v_ = other.v_;
        // The source is reset to VT_EMPTY so its destructor does not clear the value now owned
        // here.
        VariantInit(&other.v_);
    }
    return *this;
}

Variant Variant::ofInt(std::int32_t value)
{
    Variant v;
    v.v_.vt = VT_I4;
    v.v_.lVal = value;
    return v;
}

Variant Variant::ofShort(std::int16_t value)
{
    Variant v;
    v.v_.vt = VT_I2;
    v.v_.iVal = value;
    return v;
}

Variant Variant::ofDouble(double value)
{
    Variant v;
    v.v_.vt = VT_R8;
    v.v_.dblVal = value;
    return v;
}

Variant Variant::ofBool(bool value)
{
    Variant v;
    v.v_.vt = VT_BOOL;
    v.v_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

Variant Variant::ofText(std::string_view utf8)
{
    const std::wstring wide = wideFromUtf8(utf8);
    Variant v;
    // The explicit length keeps embedded NUL characters. vt is set only after allocation succeeds,
    // so a throw leaves an empty variant to destroy.
    v.v_.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!v.v_.bstrVal)
        throw std::bad_alloc();
    v.v_.vt = VT_BSTR;
    return v;
}

Variant Variant::missing()
{
    Variant v;
    v.v_.vt = VT_ERROR;
    // A VT_ERROR holding DISP_E_PARAMNOTFOUND is the automation convention for an omitted optional
    // parameter.
    v.v_.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

Variant Variant::byReference(Variant& target)
{
    Variant v;
    // The variant only points at target and owns nothing, so target must stay alive until the call
    // returns. Clearing a VT_BYREF variant leaves target untouched.
    v.v_.vt = VT_BYREF | VT_VARIANT;
    v.v_.pvarVal = target.get();
    return v;
}

Variant Variant::ofObject(IDispatch* object)
{
    Variant v;
    // The variant's clear releases one reference, so one is added here; the caller keeps its own.
    if (object)
        object->AddRef();
    v.v_.vt = VT_DISPATCH;
    v.v_.pdispVal = object;
    return v;
}

Variant Variant::ofArray(VARTYPE elementType, SAFEARRAY* array)
{
    Variant v;
    v.v_.vt = static_cast<VARTYPE>(VT_ARRAY | elementType);
    v.v_.parray = array;
    return v;
}

Variant Variant::ofDoubles(const std::vector<double>& values)
{
    SafeArray array(VT_R8, static_cast<ULONG>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        double value = values[i];
        array.set(static_cast<LONG>(i), &value);
    }
    // If set throws, the SafeArray destructor frees the array. release hands ownership to the
    // variant only once all values are in.
    return ofArray(VT_R8, array.release());
}

Variant Variant::ofPoint(const cad::Point& point)
{
    return ofDoubles({point.x, point.y, point.z});
}

Variant Variant::ofPointList(const cad::PointList& points)
{
    std::vector<double> values;
    values.reserve(points.size() * 3);
    for (const cad::Point& p : points)
        values.insert(values.end(), {p.x, p.y, p.z});
    return ofDoubles(values);
}

// Vectors are created with lower bound 0, so index i is element i.
SafeArray::SafeArray(VARTYPE type, ULONG count) : array_(SafeArrayCreateVector(type, 0, count))
{
    if (!array_)
        throw std::bad_alloc();
}

SafeArray::~SafeArray()
{
    if (array_)
        SafeArrayDestroy(array_);
}

void SafeArray::set(LONG index, void* value)
{
    // SafeArrayPutElement stores a copy of BSTR and VARIANT values, so callers may clear their own
    // afterwards.
    const HRESULT hr = SafeArrayPutElement(array_, &index, value);
    if (FAILED(hr))
        throw AutomationError("SafeArrayPutElement", hr, systemText(hr));
}

std::wstring wideFromUtf8(std::string_view utf8)
{
    // An empty input returns early instead of making a conversion call with length zero.
    if (utf8.empty())
        return {};
    // The first call only measures the converted length, and the second fills the string of that
    // size.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string utf8FromWide(const wchar_t* text, std::size_t length)
{
    if (length == 0)
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
    return out;
}

// A null BSTR stands for an empty string.
std::string utf8FromBstr(BSTR text)
{
    return text ? utf8FromWide(text, SysStringLen(text)) : std::string();
}

const VARIANT& dereferenced(const VARIANT& v) noexcept
{
    // Only one level is removed, and a null target pointer leaves the variant as it is.
    if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal)
        return *v.pvarVal;
    return v;
}

std::string textOf(const VARIANT& value, std::string_view what)
{
    const VARIANT& v = dereferenced(value);
    // Text comes either by value or as a reference to a BSTR.
    if (v.vt == VT_BSTR)
        return utf8FromBstr(v.bstrVal);
    if (v.vt == (VT_BYREF | VT_BSTR) && v.pbstrVal)
        return utf8FromBstr(*v.pbstrVal);
    wrongType(v, what, "a text");
}

double doubleOf(const VARIANT& value, std::string_view what)
{
    const VARIANT& v = dereferenced(value);
    switch (v.vt) {
    case VT_R8:
        return v.dblVal;
    case VT_R4:
        return v.fltVal;
    case VT_I2:
        return v.iVal;
    case VT_I4:
        return v.lVal;
    case VT_I8:
        return static_cast<double>(v.llVal);
    default:
        wrongType(v, what, "a number");
    }
}

std::int64_t integerOf(const VARIANT& value, std::string_view what)
{
    const VARIANT& v = dereferenced(value);
    switch (v.vt) {
    case VT_I2:
        return v.iVal;
    case VT_I4:
        return v.lVal;
    case VT_INT:
        return v.intVal;
    case VT_I8:
        return v.llVal;
    case VT_UI1:
        return v.bVal;
    case VT_BOOL:
        // VARIANT_TRUE is -1, so a true VT_BOOL reads as -1, not 1.
        return v.boolVal;
    default:
        wrongType(v, what, "an integer");
    }
}

bool boolOf(const VARIANT& value, std::string_view what)
{
    const VARIANT& v = dereferenced(value);
    if (v.vt == VT_BOOL)
        return v.boolVal != VARIANT_FALSE;
    // Any nonzero integer type counts as true; other types throw through integerOf.
    return integerOf(v, what) != 0;
}

std::vector<double> doublesOf(const VARIANT& value, std::string_view what)
{
    const VARIANT& v = dereferenced(value);
    if (!(v.vt & VT_ARRAY))
        wrongType(v, what, "an array of numbers");
    SAFEARRAY* array = arrayOf(v);
    const auto [lower, upper] = boundsOf(array, what);
    // The element type is the low bits of vt. For variant elements each one is read through
    // doubleOf, so a variant array mixing integer and real types is accepted.
    const VARTYPE element = v.vt & VT_TYPEMASK;
    if (element != VT_R8 && element != VT_VARIANT)
        wrongType(v, what, "an array of doubles");
    std::vector<double> out;
    // The bounds are inclusive: bounds 1 and 3 give three values.
    for (LONG i = lower; i <= upper; ++i) {
        if (element == VT_R8) {
            double d = 0;
            elementOf(array, i, &d, what);
            out.push_back(d);
        } else {
            Variant item;
            elementOf(array, i, item.get(), what);
            out.push_back(doubleOf(*item, what));
        }
    }
    return out;
}

cad::Point pointOf(const VARIANT& v, std::string_view what)
{
    const std::vector<double> d = doublesOf(v, what);
    if (d.size() < 2)
        throw CadError(std::string(what) + ": a point needs two or three coordinates");
    // Two coordinates get z = 0, so {2, 5} becomes (2, 5, 0). Values past the third are ignored.
    return {d[0], d[1], d.size() > 2 ? d[2] : 0.0};
}

std::vector<ComRef<IDispatch>> objectsOf(const VARIANT& value, std::string_view what)
{
    const VARIANT& v = dereferenced(value);
    if (!(v.vt & VT_ARRAY))
        wrongType(v, what, "an array of objects");
    SAFEARRAY* array = arrayOf(v);
    const auto [lower, upper] = boundsOf(array, what);
    const VARTYPE element = v.vt & VT_TYPEMASK;
    if (element != VT_DISPATCH && element != VT_VARIANT && element != VT_UNKNOWN)
        wrongType(v, what, "an array of objects");
    std::vector<ComRef<IDispatch>> out;
    for (LONG i = lower; i <= upper; ++i) {
        // Each element as a variant of its own, so that every kind is asked for IDispatch alike.
        Variant item;
        if (element == VT_VARIANT) {
            elementOf(array, i, item.get(), what);
        } else {
            IUnknown* unknown = nullptr; // SafeArrayGetElement adds a reference, the variant owns it
            elementOf(array, i, &unknown, what);
            item.get()->vt = VT_UNKNOWN;
            item.get()->punkVal = unknown;
        }
        const VARIANT& entry = dereferenced(*item);
        // A variant element holding neither an object nor a reference to one yields null and is
        // reported below as not an object.
        IUnknown* unknown = entry.vt == VT_DISPATCH ? entry.pdispVal : entry.vt == VT_UNKNOWN ? entry.punkVal : nullptr;
        ComRef<IDispatch> object;
        if (!unknown || FAILED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(object.put()))) ||
            !object)
            throw CadError(std::string(what) + ": entry " + std::to_string(i - lower) + " is not an object");
        // QueryInterface added the reference that object now owns. The element's own reference is
        // released when item is cleared.
        out.push_back(std::move(object));
    }
    return out;
}

std::pair<Variant, Variant> filterArguments(const cad::Filter& filter)
{
    // Both arrays have the filter's length, so code i pairs with value i.
    SafeArray codes(VT_I2, static_cast<ULONG>(filter.size()));
    SafeArray values(VT_VARIANT, static_cast<ULONG>(filter.size()));
    for (std::size_t i = 0; i < filter.size(); ++i) {
        std::int16_t code = filter.codes()[i];
        codes.set(static_cast<LONG>(i), &code);
        Variant value = Variant::ofText(filter.values()[i]);
        values.set(static_cast<LONG>(i), value.get());
    }
    return {Variant::ofArray(VT_I2, codes.release()), Variant::ofArray(VT_VARIANT, values.release())};
}

// Ids are cached by interface name and member, not by object, so every object seen under one
// interface name shares its ids. nameLookups counts only cache misses.
DISPID Session::memberId(IDispatch* object, std::string_view interfaceName, const char* member)
{
    const auto key = std::make_pair(std::string(interfaceName), std::string(member));
    if (auto it = ids_.find(key); it != ids_.end())
        return it->second;
    std::wstring name = wideFromUtf8(member);
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    ++nameLookups;
    const HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr))
        throw AutomationError(key.first + "." + member, hr, systemText(hr));
    ids_.emplace(key, id);
    return id;
}

Dispatch::Dispatch(std::shared_ptr<Session> session, IDispatch* object, std::string interfaceName)
    : session_(std::move(session)), object_(object), interface_(std::move(interfaceName))
{
}

Dispatch Dispatch::borrow(std::shared_ptr<Session> session, IDispatch* object, std::string interfaceName)
{
    // The constructor takes over a reference, so borrowing adds one that the caller keeps
    // separate.
    if (object)
        object->AddRef();
    return Dispatch(std::move(session), object, std::move(interfaceName));
}

Dispatch Dispatch::fromResult(std::shared_ptr<Session> session, Variant result, std::string interfaceName,
                              std::string_view member)
{
    const VARIANT& v = dereferenced(*result);
    IUnknown* unknown = nullptr;
    if (v.vt == VT_DISPATCH)
        unknown = v.pdispVal;
    else if (v.vt == VT_UNKNOWN)
        unknown = v.punkVal;
    if (!unknown)
        throw CadError(std::string(member) + ": no object returned");
    IDispatch* object = nullptr;
    // QueryInterface gives the new Dispatch its own reference. The result variant's reference is
    // released when result goes out of scope.
    const HRESULT hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object));
    if (FAILED(hr))
        throw AutomationError(std::string(member), hr, systemText(hr));
    return Dispatch(std::move(session), object, std::move(interfaceName));
}

Variant Dispatch::invoke(const char* member, WORD flags, std::vector<Variant>& arguments) const
{
    const DISPID id = session_->memberId(object_.get(), interface_, member);
    std::vector<VARIANT> reversed;
    reversed.reserve(arguments.size());
    // IDispatch expects positional arguments last to first. These are shallow copies, so ownership
    // stays with arguments, and a by-reference argument can still be written through.
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
        reversed.push_back(**it);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A property put must name its value DISPID_PROPERTYPUT and takes no result pointer.
    if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    // Each invoke counts once, however many busy retries follow.
    session_->countCall(member);
    Variant result;
    EXCEPINFO info{};
    UINT badArgument = 0;
    HRESULT hr = S_OK;
    // A busy CAD's rejection that the runtime hands back is waited out here, and a call given up
    // in flight ends the command (see call_watch.h).
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        {
            const CallInFlight flight;
            hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                 (flags & DISPATCH_PROPERTYPUT) ? nullptr : result.get(), &info, &badArgument);
            // Giving up is reported only when the call also failed; a call that completed despite
            // a stop request keeps its result.
            if (const GiveUp why = flight.givenUp(); why != GiveUp::No && FAILED(hr))
                throw AutomationError::givenUp(interface_ + "." + member, hr, why);
        }
        if (!isBusyAnswer(hr))
            break;
        // The wait is measured from the first attempt. nextTryAfter returns no delay once patience
        // runs out or a stop ends the wait, and the busy error is then thrown.
        const std::optional<DWORD> delay = nextTryAfter(static_cast<DWORD>(GetTickCount64() - start));
        if (!delay)
            throw AutomationError::busy(interface_ + "." + member, hr);
        Sleep(*delay);
    }
    if (FAILED(hr)) {
        // exceptionText may replace hr with the server's scode before the error is built. The
        // system text is used when the server gave no description.
        std::string text = hr == DISP_E_EXCEPTION ? exceptionText(info, hr) : std::string();
        if (text.empty())
            text = systemText(hr);
        throw AutomationError(interface_ + "." + member, hr, text);
    }
    return result;
}

Variant Dispatch::get(const char* member) const
{
    std::vector<Variant> none;
    // Both flags are set because servers expose some readable members as properties and others as
    // methods.
    return invoke(member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, none);
}

Variant Dispatch::get(const char* member, std::vector<Variant> arguments) const
{
    return invoke(member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, arguments);
}

void Dispatch::put(const char* member, Variant value) const
{
    std::vector<Variant> arguments;
    arguments.push_back(std::move(value));
    invoke(member, DISPATCH_PROPERTYPUT, arguments);
}

Variant Dispatch::call(const char* member, std::vector<Variant> arguments) const
{
    return invoke(member, DISPATCH_METHOD, arguments);
}

Dispatch Dispatch::object(const char* member, std::string interfaceName, std::vector<Variant> arguments) const
{
    Variant result = get(member, std::move(arguments));
    return fromResult(session_, std::move(result), std::move(interfaceName), interface_ + "." + member);
}

bool Dispatch::sameObject(const Dispatch& other) const
{
    // A null object on either side never counts as the same.
    if (!object_ || !other.object_)
        return false;
    ComRef<IUnknown> mine;
    ComRef<IUnknown> theirs;
    if (FAILED(object_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(mine.put()))) ||
        FAILED(other.object_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(theirs.put()))))
        return false;
    // COM identity holds only for IUnknown pointers, so both sides are compared through their
    // IUnknown.
    return mine.get() == theirs.get();
}

} // namespace torvane::com
