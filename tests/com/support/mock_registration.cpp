// Registering the mock as the running application: program identifier, running-object table
// and the type library that lets other processes ask for the application interface.
#include <windows.h>
// after windows.h: the type library calls
#include <oleauto.h>

#include <string>

#include "com/automation.h"
#include "com/com_application.h"
#include "com/support/mock_bricscad.h"

namespace torvane::testing {
namespace {

// {4B6C2D10-7E3F-4A21-B9C8-5D4E3F2A1B0C}
const GUID MockTypeLibraryId = {0x4B6C2D10, 0x7E3F, 0x4A21, {0xB9, 0xC8, 0x5D, 0x4E, 0x3F, 0x2A, 0x1B, 0x0C}};

void check(HRESULT hr, const char* what)
{
    // Turns a failed HRESULT into an AutomationError that names the failing call.
    if (FAILED(hr))
        throw com::AutomationError(what, hr, "");
}

std::wstring guidText(const GUID& id)
{
    wchar_t text[64];
    // Gives the braced registry form of the GUID; 64 characters leave room for the 39 it needs
    // with its terminator.
    StringFromGUID2(id, text, 64);
    return text;
}

void setKeyValue(const std::wstring& key, const std::wstring& value)
{
    HKEY handle = nullptr;
    // Creates the key under HKEY_CLASSES_ROOT if it is absent, then writes the key's default
    // value.
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        throw CadError("cannot write the registry key HKCR\\" + com::utf8FromWide(key.data(), key.size()));
    // The size is in bytes and includes the terminating null, as REG_SZ expects.
    RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
}

} // namespace

void registerProgramId(const std::wstring& programId, const CLSID& classId)
{
    // The keys link both ways: the program id points to the class id, which CLSIDFromProgID reads,
    // and the class id points back to the program id.
    setKeyValue(programId, L"Mock BricsCAD application");
    setKeyValue(programId + L"\\CLSID", guidText(classId));
    setKeyValue(L"CLSID\\" + guidText(classId), L"Mock BricsCAD application");
    setKeyValue(L"CLSID\\" + guidText(classId) + L"\\ProgID", programId);
}

void registerApplicationTypeLibrary(const std::wstring& directory)
{
    const std::wstring path = directory + L"\\mock-bricscad.tlb";
    com::ComRef<ICreateTypeLib2> library;
    // The library file is written into the given folder and built for 64-bit Windows.
    check(CreateTypeLib2(SYS_WIN64, path.c_str(), library.put()), "CreateTypeLib2");
    check(library->SetGuid(MockTypeLibraryId), "ICreateTypeLib2::SetGuid");
    check(library->SetName(const_cast<LPOLESTR>(L"MockBricscad")), "ICreateTypeLib2::SetName");
    check(library->SetVersion(1, 0), "ICreateTypeLib2::SetVersion");

    com::ComRef<ICreateTypeInfo> info;
    // The interface is declared as a pure dispatch interface under the application interface id,
    // with no members of its own, so clients still reach members by name.
    check(library->CreateTypeInfo(const_cast<LPOLESTR>(L"IAcadApplication"), TKIND_DISPATCH, info.put()),
          "ICreateTypeLib2::CreateTypeInfo");
    check(info->SetGuid(com::ApplicationInterfaceId), "ICreateTypeInfo::SetGuid");
    check(info->SetTypeFlags(TYPEFLAG_FDISPATCHABLE), "ICreateTypeInfo::SetTypeFlags");

    com::ComRef<ITypeLib> standard;
    // IDispatch's own type description is taken from the registered stdole2 library and set as the
    // base of the new interface.
    check(LoadRegTypeLib(IID_StdOle, 2, 0, LOCALE_NEUTRAL, standard.put()), "LoadRegTypeLib(stdole2)");
    com::ComRef<ITypeInfo> dispatchInfo;
    check(standard->GetTypeInfoOfGuid(IID_IDispatch, dispatchInfo.put()), "GetTypeInfoOfGuid(IDispatch)");
    HREFTYPE reference = 0;
    check(info->AddRefTypeInfo(dispatchInfo.get(), &reference), "ICreateTypeInfo::AddRefTypeInfo");
    check(info->AddImplType(0, reference), "ICreateTypeInfo::AddImplType");
    // LayOut fixes the type description and must come before SaveAllChanges writes the file.
    check(info->LayOut(), "ICreateTypeInfo::LayOut");
    check(library->SaveAllChanges(), "ICreateTypeLib2::SaveAllChanges");

    com::ComRef<ITypeLib> saved;
    // Loading with REGKIND_REGISTER records the library in the registry, which lets COM marshal
    // the interface between processes.
    check(LoadTypeLibEx(path.c_str(), REGKIND_REGISTER, saved.put()), "LoadTypeLibEx");
}

RunningMockServer::RunningMockServer(IDispatch* application, const std::wstring& programId)
{
    // The program id is registered before the object is published, so a client that looks the
    // program id up finds the class id the running object is filed under.
    registerProgramId(programId, MockApplicationClassId);
    // A strong registration keeps a reference to the application in the running object table until
    // it is revoked.
    check(RegisterActiveObject(application, MockApplicationClassId, ACTIVEOBJECT_STRONG, &cookie_),
          "RegisterActiveObject");
}

RunningMockServer::~RunningMockServer()
{
    // Revoking by the cookie removes the entry and releases the table's reference.
    RevokeActiveObject(cookie_, nullptr);
}

} // namespace torvane::testing
