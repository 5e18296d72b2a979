#pragma once

namespace HalvornGame {

/// A rectangle in render pixels.
struct ViewRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/// Callback interface of the web notice view; the page that shows a notice implements it. Called
/// on the main thread.
class WebViewHandler {
public:
    virtual ~WebViewHandler() = default;
    virtual void OnWebViewDidFinishLoad() = 0;
    virtual void OnWebViewDidStartLoad() = 0;
    virtual void OnWebViewDidFailLoad() = 0;
};

/// Holder of the web notice view: one platform instance, created by Init.
class WebViewManager {
public:
    virtual ~WebViewManager() = default;

    /// Shows the page at url inside rect (render pixels); nothing while a page is shown. A null
    /// url shows nothing.
    virtual void ShowView(const char* url, const ViewRect& rect) = 0;
    /// Hides the shown page; nothing when none is shown.
    virtual void HideView() = 0;

    /// Creates the platform instance once (later calls keep it) and returns it.
    static WebViewManager* Init();
    /// Deletes the instance.
    static void ShutDown();
    /// Null before Init and after ShutDown.
    static WebViewManager* GetInstance() { return m_Instance; }

    /// The handler that hears the page's loading events; null for none. Not owned.
    void SetCallBack(WebViewHandler* handler) { m_pCallBack = handler; }
    WebViewHandler* GetCallBack() const { return m_pCallBack; }

    static WebViewManager* m_Instance;

protected:
    WebViewManager() = default;

private:
    WebViewHandler* m_pCallBack = nullptr;
};

} // namespace HalvornGame
