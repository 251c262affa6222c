/*
 * Implements a late-bound automation object for tests. MockDispatch keeps a list of named members,
 * GetIDsOfNames turns a name into a dispatch id one above its index, and Invoke maps the id back.
 * Invoke then applies the busy, hang and failure switches of the shared MockServerState and hands
 * the call's DISPPARAMS, wrapped in MockArguments, to the member's getter or putter. MockArguments
 * reads positional arguments in their declared order and converts them into text, numbers, points,
 * filters and object ids, throwing CadError on bad input. The set functions write results into the
 * caller's VARIANT, and any exception thrown during a call reaches the client as DISP_E_EXCEPTION.
 */
#include "com/support/mock_dispatch.h"

#include <cwctype>

#include "com/automation.h"

namespace torvane::testing {
namespace {

// Compares a UTF-8 member name with a client's wide name, ignoring case one character at a time;
// names of different length never match.
bool sameName(const std::string& a, const wchar_t* b)
{
    const std::wstring wide = com::wideFromUtf8(a);
    if (wide.size() != std::wcslen(b))
        return false;
    for (std::size_t i = 0; i < wide.size(); ++i)
        if (std::towlower(wide[i]) != std::towlower(b[i]))
            return false;
    return true;
}

} // namespace

// Named arguments sit at the front of rgvarg and count() leaves them out, so a property put's
// value at rgvarg[0] is never returned here; with cArgs 3 and no named arguments, argument 0 is
// rgvarg[2].
const VARIANT& MockArguments::raw(std::size_t i) const
{
    if (i >= count())
        throw CadError("argument " + std::to_string(i + 1) + " is missing");
    // Arguments arrive last first.
    return params_->rgvarg[params_->cArgs - 1 - i];
}

const VARIANT& MockArguments::at(std::size_t i) const
{
    // An optional argument the client left out counts as absent too, so it gives the same error as
    // one never passed.
    if (missing(i))
        throw CadError("argument " + std::to_string(i + 1) + " is missing");
    return com::dereferenced(raw(i));
}

bool MockArguments::missing(std::size_t i) const
{
    if (i >= count())
        return true;
    const VARIANT& v = raw(i);
    // VT_ERROR with DISP_E_PARAMNOTFOUND is how automation clients mark an optional argument they
    // left out.
    return v.vt == VT_EMPTY || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND);
}

VARIANT& MockArguments::out(std::size_t i) const
{
    const VARIANT& v = raw(i);
    // Only a by-reference VARIANT can carry a value back to the client; any other type, or a null
    // pointer, throws.
    if (v.vt != (VT_BYREF | VT_VARIANT) || !v.pvarVal)
        throw CadError("argument " + std::to_string(i + 1) + " must be a variant by reference");
    return *v.pvarVal;
}

const VARIANT& MockArguments::putValue() const
{
    // A property put passes its value as the single named argument DISPID_PROPERTYPUT, which sits
    // at rgvarg[0].
    if (params_->cNamedArgs != 1 || params_->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
        throw CadError("a property put without its value");
    return com::dereferenced(params_->rgvarg[0]);
}

std::string MockArguments::text(std::size_t i) const
{
    return com::textOf(at(i), "argument");
}
int MockArguments::integer(std::size_t i) const
{
    return static_cast<int>(com::integerOf(at(i), "argument"));
}
double MockArguments::number(std::size_t i) const
{
    return com::doubleOf(at(i), "argument");
}
bool MockArguments::boolean(std::size_t i) const
{
    return com::boolOf(at(i), "argument");
}
std::vector<double> MockArguments::doubles(std::size_t i) const
{
    return com::doublesOf(at(i), "argument");
}
cad::Point MockArguments::point(std::size_t i) const
{
    return com::pointOf(at(i), "argument");
}

cad::PointList MockArguments::points(std::size_t i) const
{
    const std::vector<double> d = doubles(i);
    // Six values give two points; seven throw.
    if (d.size() % 3 != 0)
        throw CadError("a point list takes three coordinates per point");
    cad::PointList out;
    for (std::size_t k = 0; k < d.size(); k += 3)
        out.push_back({d[k], d[k + 1], d[k + 2]});
    return out;
}

cad::Filter MockArguments::filter(std::size_t i) const
{
    cad::Filter filter;
    // Both arrays left out means an empty filter; if only one is left out, at() throws.
    if (missing(i) && missing(i + 1))
        return filter;
    const VARIANT& codes = at(i);
    const VARIANT& values = at(i + 1);
    if (codes.vt != (VT_ARRAY | VT_I2) || values.vt != (VT_ARRAY | VT_VARIANT))
        throw CadError("a filter is an array of VT_I2 codes and an array of variants");
    LONG lower = 0, upper = -1, valueLower = 0, valueUpper = -1;
    SafeArrayGetLBound(codes.parray, 1, &lower);
    SafeArrayGetUBound(codes.parray, 1, &upper);
    SafeArrayGetLBound(values.parray, 1, &valueLower);
    SafeArrayGetUBound(values.parray, 1, &valueUpper);
    // The arrays are compared by length, so arrays with different lower bounds still pair element
    // k with element k.
    if (upper - lower != valueUpper - valueLower)
        throw CadError("filter arrays of different lengths");
    for (LONG k = 0; k <= upper - lower; ++k) {
        LONG codeIndex = lower + k, valueIndex = valueLower + k;
        std::int16_t code = 0;
        SafeArrayGetElement(codes.parray, &codeIndex, &code);
        com::Variant value;
        SafeArrayGetElement(values.parray, &valueIndex, value.get());
        // Every value is read as text, whatever variant type the client sent.
        filter.add(code, com::textOf(*value, "filter value"));
    }
    return filter;
}

cad::ObjectId MockArguments::objectId(std::size_t i, bool as64Bit) const
{
    // Ids come back in the type the server hands them out in.
    const VARIANT& v = at(i);
    // The variant type must match the mode exactly; a VT_I4 id sent while 64-bit ids are on throws
    // instead of being widened.
    if (as64Bit && v.vt == VT_I8)
        return v.llVal;
    if (!as64Bit && v.vt == VT_I4)
        return v.lVal;
    throw CadError(std::string("an object id is ") + (as64Bit ? "VT_I8" : "VT_I4") + " here, not variant type " +
                   std::to_string(v.vt));
}

void setText(VARIANT* result, const std::string& utf8)
{
    // The temporary's contents are copied into result and the temporary is then emptied, so result
    // is left as the only holder of the text.
    com::Variant v = com::Variant::ofText(utf8);
    *result = *v;
    VariantInit(v.get());
}

void setInt(VARIANT* result, int value)
{
    result->vt = VT_I4;
    result->lVal = value;
}

void setDouble(VARIANT* result, double value)
{
    result->vt = VT_R8;
    result->dblVal = value;
}

void setBool(VARIANT* result, bool value)
{
    result->vt = VT_BOOL;
    result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void setDoubles(VARIANT* result, const std::vector<double>& values)
{
    // The same hand-over as in setText, for the array of doubles.
    com::Variant v = com::Variant::ofDoubles(values);
    *result = *v;
    VariantInit(v.get());
}

void setPoint(VARIANT* result, const cad::Point& p)
{
    setDoubles(result, {p.x, p.y, p.z});
}

void setObjectId(VARIANT* result, cad::ObjectId engineId, const MockServerState& state)
{
    // Ids go out shifted by idOffset, so with offset 1000 engine id 5 reaches the client as 1005;
    // in 32-bit mode the sum is cut to a LONG.
    const cad::ObjectId id = engineId + state.idOffset;
    if (state.idsAs64Bit) {
        result->vt = VT_I8;
        result->llVal = id;
    } else {
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(id);
    }
}

void setObject(VARIANT* result, IDispatch* object)
{
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
}

void setObjects(VARIANT* result, const std::vector<IDispatch*>& objects)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        LONG index = static_cast<LONG>(i);
        SafeArrayPutElement(array, &index, objects[i]); // adds a reference of its own
        // The caller's reference is handed over, so it is dropped once the array holds its own.
        objects[i]->Release();
    }
    result->vt = VT_ARRAY | VT_DISPATCH;
    result->parray = array;
}

MockDispatch::MockDispatch(MockServerState& state) : state_(state)
{
    // liveObjects rises here and falls in the destructor, so a test can check that every object
    // was released.
    ++state_.liveObjects;
}

MockDispatch::~MockDispatch()
{
    --state_.liveObjects;
}

HRESULT STDMETHODCALLTYPE MockDispatch::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    // Every accepted interface, including those that offers() allows, is returned as the same
    // IDispatch pointer.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || offers(iid)) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE MockDispatch::AddRef()
{
    return ++references_;
}

ULONG STDMETHODCALLTYPE MockDispatch::Release()
{
    const ULONG left = --references_;
    // The count starts at one for the creator, and the object deletes itself when the last
    // reference is released.
    if (left == 0)
        delete this;
    return left;
}

HRESULT STDMETHODCALLTYPE MockDispatch::GetTypeInfoCount(UINT* count)
{
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE MockDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    *info = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE MockDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    HRESULT hr = S_OK;
    for (UINT n = 0; n < count; ++n) {
        // Only the first name, the member itself, is looked up; any further names would be named
        // arguments and are reported unknown.
        ids[n] = DISPID_UNKNOWN;
        if (n > 0) {
            hr = DISP_E_UNKNOWNNAME; // no named arguments
            continue;
        }
        // The id is the member's index plus one, so the first member is 1; the loop does not stop
        // at a match, so when two names differ only in case the later one wins.
        for (std::size_t i = 0; i < members_.size(); ++i)
            if (sameName(members_[i].name, names[n]))
                ids[n] = static_cast<DISPID>(i + 1);
        if (ids[n] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT STDMETHODCALLTYPE MockDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                               EXCEPINFO* exception, UINT*)
{
    // Ids outside 1..size, including DISPID_UNKNOWN, match no member.
    if (id < 1 || static_cast<std::size_t>(id) > members_.size())
        return DISP_E_MEMBERNOTFOUND;
    const Member& m = members_[static_cast<std::size_t>(id - 1)];
    // A rejected call returns before it is counted, so calls holds only the calls that got
    // through.
    if (state_.rejects(m.name))
        return RPC_E_CALL_REJECTED;
    const int calls = ++state_.calls[m.name];
    // Only the single call numbered hangAfter + 1 sleeps, and it sleeps before the member runs;
    // with hangAfter 2 the third call waits hangFor milliseconds and later calls do not.
    if (m.name == state_.hangMember && calls == state_.hangAfter + 1)
        Sleep(static_cast<DWORD>(state_.hangFor));
    VARIANT scratch;
    VariantInit(&scratch);
    try {
        // Thrown inside the try so that it reaches the client like a member's own failure; with
        // failAfter 2 the first two calls succeed and every later one fails.
        if (m.name == state_.failingMember && state_.failAfter >= 0 && calls > state_.failAfter)
            throw CadError("injected failure of " + m.name);
        MockArguments args(params);
        // Any call with the property-put flag goes to the putter; method calls and property gets
        // both go to the getter.
        if (flags & DISPATCH_PROPERTYPUT) {
            if (!m.put)
                return DISP_E_MEMBERNOTFOUND;
            m.put(args);
        } else {
            // A client that wants no result still gets scratch, so a getter can always write its
            // result.
            m.get(args, result ? result : &scratch);
        }
    } catch (const std::exception& e) {
        VariantClear(&scratch);
        // The client receives E_FAIL, with the exception's text as the description.
        if (exception) {
            *exception = EXCEPINFO{};
            exception->scode = E_FAIL;
            const std::wstring text = com::wideFromUtf8(e.what());
            exception->bstrDescription = SysAllocString(text.c_str());
            exception->bstrSource = SysAllocString(L"MockBricscad");
        }
        return DISP_E_EXCEPTION;
    }
    VariantClear(&scratch);
    return S_OK;
}

bool MockServerState::rejects(const std::string& member)
{
    // The busy time starts at the first call of busyMember made when that member already has
    // busyAfter calls behind it; with busyAfter 2 the first two calls go through, and the third
    // starts the busy time and is rejected. The check runs before Invoke counts the call.
    if (busyFrom == 0 && busyAfter >= 0 && member == busyMember && calls[member] >= busyAfter)
        busyFrom = GetTickCount64();
    // While busy, every member sharing this state is rejected, not only busyMember; busyFrom is
    // never reset, so the busy time does not begin again.
    if (!busyNow())
        return false;
    ++rejected;
    return true;
}

bool MockServerState::busyNow() const
{
    // A negative busyFor keeps the state busy for good; otherwise the time is measured in
    // milliseconds from busyFrom.
    return busyFrom != 0 && (busyFor < 0 || GetTickCount64() - busyFrom < static_cast<std::uint64_t>(busyFor));
}

void MockDispatch::member(std::string name, Getter get, Putter put)
{
    // Members are appended in order, and that order fixes their dispatch ids.
    members_.push_back({std::move(name), std::move(get), std::move(put)});
}

} // namespace torvane::testing
