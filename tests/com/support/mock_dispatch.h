// A stand-in for BricsCAD's automation server in tests: the application's object model answered
// through IDispatch by the embedded engine. Members are found by name (case-insensitive) and
// called with their arguments as variants, like a late-bound client expects.
#pragma once

#include <windows.h>
// after windows.h: the automation types
#include <oaidl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cad/cad.h"

namespace torvane::testing {

// What every object of one server shares: the switches a test sets and what it reads back.
struct MockServerState {
    bool idsAs64Bit = false; // object ids as VT_I8 instead of VT_I4
    // Object ids handed out as the engine's plus this: a CAD's ids bear no relation to the order
    // of the entities in a file written of the drawing.
    cad::ObjectId idOffset = 0;
    bool offerApplicationInterface = true;
    bool offerExport = true;   // Document.Export (a CAD without it is walked call by call)
    int exports = 0;           // copies written by Document.Export
    std::string failingMember; // this member fails once it has been called failAfter times
    int failAfter = -1;
    // Busy, as BricsCAD is while a command, a dialog or a regeneration runs in it: once busyMember
    // has been called busyAfter times, every call is rejected (RPC_E_CALL_REJECTED) for busyFor
    // milliseconds (-1: for good).
    std::string busyMember;
    int busyAfter = -1;
    int busyFor = 0;
    std::uint64_t busyFrom = 0; // when the rejections began (GetTickCount64); 0 before
    int rejected = 0;           // calls rejected by the objects
    int turnedAway = 0;         // calls turned away by the server's message filter
    // Hung, as BricsCAD is when its process stops: the call of hangMember after it has been called
    // hangAfter times is answered only hangFor milliseconds later.
    std::string hangMember;
    int hangAfter = -1;
    int hangFor = 0;
    // True when a call of member is to be rejected now.
    bool rejects(const std::string& member);
    // True while the busy time lasts.
    bool busyNow() const;
    std::map<std::string, int> calls; // per member name
    std::atomic<long> liveObjects{0};
    long serverHeldObjects = 0;    // of those, the ones the server keeps (its documents)
    std::intptr_t window = 0;      // what Application.HWND answers
    std::vector<cad::Point> zooms; // ZoomCenter centres, magnification in z
};

// The arguments of one call, in the order the member declares them.
class MockArguments {
public:
    explicit MockArguments(DISPPARAMS* params) : params_(params) {}
    std::size_t count() const noexcept { return params_->cArgs - params_->cNamedArgs; }
    // Argument i, by-reference variants followed; throws when it is absent.
    const VARIANT& at(std::size_t i) const;
    bool missing(std::size_t i) const;
    // The variant a by-reference argument points at.
    VARIANT& out(std::size_t i) const;
    // The value of a property put.
    const VARIANT& putValue() const;

    std::string text(std::size_t i) const;
    int integer(std::size_t i) const;
    double number(std::size_t i) const;
    bool boolean(std::size_t i) const;
    std::vector<double> doubles(std::size_t i) const;
    cad::Point point(std::size_t i) const;
    cad::PointList points(std::size_t i) const;
    // Group codes at i, values at i + 1; both missing: no filter.
    cad::Filter filter(std::size_t i) const;
    cad::ObjectId objectId(std::size_t i, bool as64Bit) const;

private:
    const VARIANT& raw(std::size_t i) const;
    DISPPARAMS* params_;
};

// Results.
void setText(VARIANT* result, const std::string& utf8);
void setInt(VARIANT* result, int value);
void setDouble(VARIANT* result, double value);
void setBool(VARIANT* result, bool value);
void setDoubles(VARIANT* result, const std::vector<double>& values);
void setPoint(VARIANT* result, const cad::Point& p);
void setObjectId(VARIANT* result, cad::ObjectId id, const MockServerState& state);
// Takes over the reference of object.
void setObject(VARIANT* result, IDispatch* object);
// An array of objects (VT_ARRAY | VT_DISPATCH); takes over their references.
void setObjects(VARIANT* result, const std::vector<IDispatch*>& objects);

// COM interfaces end their objects' lives through Release, never through a base destructor.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// An IDispatch object with named members. Failures thrown by a member come back as
// DISP_E_EXCEPTION with the text in EXCEPINFO.
class MockDispatch : public IDispatch {
public:
    // put: the member's value when it is set (nullptr: read-only).
    using Getter = std::function<void(const MockArguments&, VARIANT* result)>;
    using Putter = std::function<void(const MockArguments&)>;

    explicit MockDispatch(MockServerState& state);
    virtual ~MockDispatch();
    MockDispatch(const MockDispatch&) = delete;
    MockDispatch& operator=(const MockDispatch&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* badArgument) override;

protected:
    void member(std::string name, Getter get, Putter put = nullptr);
    // Further interfaces the object answers QueryInterface for, as IDispatch.
    virtual bool offers(REFIID) const { return false; }
    MockServerState& state_;

private:
    struct Member {
        std::string name;
        Getter get;
        Putter put;
    };
    std::vector<Member> members_;
    std::atomic<ULONG> references_{1};
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

} // namespace torvane::testing
