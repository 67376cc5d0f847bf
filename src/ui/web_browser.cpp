#include "ui/web_browser.h"

#include <exdisp.h>
#include <ole2.h>
#include <oleidl.h>

namespace tarvik::ui {
namespace {

// The system's HTML document (mshtml's "htmlfile"), the engine the browser control draws pages with. Not in
// MinGW's uuid library.
constexpr CLSID kHtmlDocument = {0x25336920, 0x03f9, 0x11cf, {0x8f, 0xd0, 0x00, 0xaa, 0x00, 0x68, 0x6f, 0x13}};

} // namespace

// The container side of the embedding: client site, in-place site and frame in one object that the
// WebBrowser owns (its reference count only answers COM's questions; the object lives as long as its owner).
class WebBrowser::Site : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
public:
    explicit Site(HWND parent) : parent_(parent) {}

    ~Site() {
        if (activeObject_ != nullptr)
            activeObject_->Release();
        if (browser_ != nullptr)
            browser_->Release();
        if (inPlace_ != nullptr) {
            inPlace_->InPlaceDeactivate();
            inPlace_->Release();
        }
        if (object_ != nullptr) {
            object_->Close(OLECLOSE_NOSAVE);
            object_->SetClientSite(nullptr);
            object_->Release();
        }
    }

    bool Activate(RECT bounds) {
        // The control draws pages with the system's HTML engine. Without one (Wine without its browser
        // engine) the control itself may still be made, but it would only ever show an empty window.
        IUnknown* engine = nullptr;
        if (FAILED(CoCreateInstance(kHtmlDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                    reinterpret_cast<void**>(&engine))))
            return false;
        engine->Release();
        if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                    reinterpret_cast<void**>(&object_))))
            return false;
        bounds_ = bounds;
        if (FAILED(object_->SetClientSite(static_cast<IOleClientSite*>(this))))
            return false;
        OleSetContainedObject(object_, TRUE);
        if (FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0, parent_,
                                   &bounds_)))
            return false;
        if (FAILED(object_->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser_))) ||
            FAILED(object_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace_))))
            return false;
        return inPlace_->GetWindow(&window_) == S_OK && window_ != nullptr;
    }

    HWND Window() const { return window_; }
    IWebBrowser2* Browser() const { return browser_; }

    void Move(RECT bounds) {
        bounds_ = bounds;
        if (inPlace_ != nullptr)
            inPlace_->SetObjectRects(&bounds_, &bounds_);
    }

    IOleInPlaceActiveObject* ActiveObject() {
        if (activeObject_ != nullptr || browser_ == nullptr)
            return activeObject_;
        IDispatch* application = nullptr;
        if (SUCCEEDED(browser_->get_Application(&application)) && application != nullptr) {
            application->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&activeObject_));
            application->Release();
        }
        return activeObject_;
    }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_IUnknown || riid == IID_IOleClientSite)
            *object = static_cast<IOleClientSite*>(this);
        else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
            *object = static_cast<IOleInPlaceSite*>(this);
        else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
            *object = static_cast<IOleInPlaceFrame*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
        *moniker = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer** container) override {
        *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (shared by the in-place site and the frame)
    STDMETHODIMP GetWindow(HWND* window) override {
        *window = parent_;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
        *frame = static_cast<IOleInPlaceFrame*>(this);
        *document = nullptr;
        *position = bounds_;
        *clip = bounds_;
        info->fMDIApp = FALSE;
        info->hwndFrame = parent_;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT position) override {
        Move(*position);
        return S_OK;
    }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: the page gets no toolbars or menus of ours.
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

private:
    HWND parent_;
    RECT bounds_{};
    HWND window_ = nullptr;
    IOleObject* object_ = nullptr;
    IOleInPlaceObject* inPlace_ = nullptr;
    IWebBrowser2* browser_ = nullptr;
    IOleInPlaceActiveObject* activeObject_ = nullptr;
};

WebBrowser::WebBrowser() = default;

WebBrowser::~WebBrowser() = default;

bool WebBrowser::Create(HWND parent, RECT bounds) {
    // OLE is needed on this thread; the program's entry routine has started it already, tests may not have.
    OleInitialize(nullptr);
    auto site = std::make_unique<Site>(parent);
    if (!site->Activate(bounds))
        return false;
    site_ = std::move(site);
    return true;
}

bool WebBrowser::Exists() const {
    return site_ != nullptr;
}

HWND WebBrowser::Hwnd() const {
    return site_ != nullptr ? site_->Window() : nullptr;
}

void WebBrowser::Move(RECT bounds) {
    if (site_ != nullptr)
        site_->Move(bounds);
}

bool WebBrowser::Navigate(const std::wstring& url) {
    if (site_ == nullptr)
        return false;
    BSTR address = SysAllocString(url.c_str());
    VARIANT empty;
    VariantInit(&empty);
    const HRESULT result = site_->Browser()->Navigate(address, &empty, &empty, &empty, &empty);
    SysFreeString(address);
    return SUCCEEDED(result);
}

bool WebBrowser::Busy() const {
    VARIANT_BOOL busy = VARIANT_FALSE;
    return site_ != nullptr && SUCCEEDED(site_->Browser()->get_Busy(&busy)) && busy != VARIANT_FALSE;
}

IOleInPlaceActiveObject* WebBrowser::InPlaceActiveObject() {
    return site_ != nullptr ? site_->ActiveObject() : nullptr;
}

} // namespace tarvik::ui
