#include "common/win/xml_file.h"

#include "common/ansi.h"
#include "common/error.h"
#include "common/file_io.h"

#include <windows.h>

#include <msxml2.h>
#include <objbase.h>
#include <oleauto.h>

namespace tarvik {
namespace {

// Owns one COM interface pointer.
template <typename T> class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (ptr_ != nullptr)
            ptr_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T** Out() { return &ptr_; }
    void** OutVoid() { return reinterpret_cast<void**>(&ptr_); }
    T* operator->() const { return ptr_; }
    T* Get() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

private:
    T* ptr_ = nullptr;
};

// Owns one BSTR.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::wstring_view text) : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~Bstr() { SysFreeString(value_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR* Out() { return &value_; }
    BSTR Get() const { return value_; }
    std::wstring Text() const {
        return value_ != nullptr ? std::wstring(value_, SysStringLen(value_)) : std::wstring();
    }

private:
    BSTR value_ = nullptr;
};

// COM on this thread for the duration of one parse; a thread that already has it keeps it as it was.
class ComScope {
public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT result_;
};

bool CreateDocument(ComRef<IXMLDOMDocument>& document) {
    for (const wchar_t* progId : {L"Msxml2.DOMDocument.3.0", L"Microsoft.XMLDOM"}) {
        CLSID clsid{};
        if (FAILED(CLSIDFromProgID(progId, &clsid)))
            continue;
        if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument, document.OutVoid())))
            return true;
    }
    return false;
}

std::wstring WithoutDeclaration(std::wstring text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == 0xFEFF || text[start] <= L' '))
        ++start;
    if (text.compare(start, 5, L"<?xml") == 0) {
        const std::size_t end = text.find(L"?>", start);
        if (end != std::wstring::npos)
            return text.substr(end + 2);
    }
    return text;
}

void ReadAttributes(IXMLDOMNode* node, XmlElement& element) {
    ComRef<IXMLDOMNamedNodeMap> attributes;
    if (FAILED(node->get_attributes(attributes.Out())) || !attributes)
        return;
    long count = 0;
    attributes->get_length(&count);
    for (long i = 0; i < count; ++i) {
        ComRef<IXMLDOMNode> attribute;
        if (FAILED(attributes->get_item(i, attribute.Out())) || !attribute)
            continue;
        Bstr name;
        Bstr value;
        attribute->get_nodeName(name.Out());
        attribute->get_text(value.Out());
        element.attributes.emplace_back(name.Text(), value.Text());
    }
}

XmlElement ReadElement(IXMLDOMNode* node, int depth) {
    XmlElement element;
    Bstr name;
    Bstr text;
    node->get_nodeName(name.Out());
    node->get_text(text.Out());
    element.name = name.Text();
    element.text = text.Text();
    ReadAttributes(node, element);
    if (depth >= kMaxXmlDepth)
        return element;
    ComRef<IXMLDOMNodeList> children;
    if (FAILED(node->get_childNodes(children.Out())) || !children)
        return element;
    long count = 0;
    children->get_length(&count);
    for (long i = 0; i < count; ++i) {
        ComRef<IXMLDOMNode> child;
        if (FAILED(children->get_item(i, child.Out())) || !child)
            continue;
        DOMNodeType type = NODE_INVALID;
        child->get_nodeType(&type);
        if (type == NODE_ELEMENT)
            element.children.push_back(ReadElement(child.Get(), depth + 1));
    }
    return element;
}

} // namespace

std::optional<XmlElement> ParseAnsiXml(std::string_view bytes) {
    const ComScope com;
    ComRef<IXMLDOMDocument> document;
    if (!CreateDocument(document))
        return std::nullopt;
    // Our files need nothing from outside: no DTD, no external entities, no validation.
    document->put_async(VARIANT_FALSE);
    document->put_validateOnParse(VARIANT_FALSE);
    document->put_resolveExternals(VARIANT_FALSE);
    // Titles and paths keep their blanks.
    document->put_preserveWhiteSpace(VARIANT_TRUE);
    const Bstr text(WithoutDeclaration(AnsiToWide(bytes)));
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (FAILED(document->loadXML(text.Get(), &loaded)) || loaded != VARIANT_TRUE)
        return std::nullopt;
    ComRef<IXMLDOMElement> root;
    if (FAILED(document->get_documentElement(root.Out())) || !root)
        return std::nullopt;
    return ReadElement(root.Get(), 0);
}

XmlFile ReadAnsiXmlFile(const std::wstring& path) {
    XmlFile file;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return file;
    file.status = XmlFileStatus::Unreadable;
    Bytes bytes;
    try {
        bytes = ReadFileBytes(std::filesystem::path(path));
    } catch (const TarvikError&) {
        return file;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (std::optional<XmlElement> root = ParseAnsiXml(text)) {
        file.status = XmlFileStatus::Loaded;
        file.root = std::move(*root);
    }
    return file;
}

bool WriteAnsiXmlFile(const std::wstring& path, std::string_view bytes) {
    try {
        WriteFileBytes(std::filesystem::path(path),
                       {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        return true;
    } catch (const TarvikError&) {
        return false;
    }
}

} // namespace tarvik
