#pragma once

#include "core/BaseBehaviour.h"
#include "core/WebImage.h"
#include "engine/Routine.h"

#include <functional>
#include <string>
#include <vector>

namespace Core::Utils {

class BaseServer;

// The base of screens, popups and animated UI: what they start on the back end or the remote image
// cache belongs to them and is dropped when they are destroyed. Also runs small delayed actions on
// routines of its own, so they end with it.
class RequestBaseBehaviour : public BaseBehaviour {
public:
    // Drops this object's outstanding image downloads (and, with the request client, its request
    // groups). The recorded keys are forgotten.
    virtual void CancelRequests();

    // A request facade owned by this object; its group is cancelled with the object's requests.
    void RegisterServer(BaseServer* server);
    // A facade that goes before its owner leaves the list.
    void UnregisterServer(BaseServer* server);
    const std::vector<BaseServer*>& GetServers() const { return m_serversObject; }

    // The key under which a remote image download started for this object can be cancelled.
    void RecordImageRequest(const std::string& cancelKey);
    // A remote picture whose callbacks are dropped when this object goes.
    void ImageRequest(const std::string& url, WebImage::SuccessCallback callback,
                      WebImage::FailedCallback failedCallback, WebImage::ProgressCallback progressCallback,
                      const std::string& cancelKey, float requestTimeout = -1.0f);
    const std::vector<std::string>& GetImageRequests() const { return m_imageRequests; }

    // After delay seconds of game time; not at all when this behaviour is disabled or destroyed first.
    void RunActionAfterDelay(float delay, std::function<void()> action);
    // At the end of the frames-th frame from now; frames <= 0 runs it at once, inside the call.
    void RunActionAfterFrame(int frames, std::function<void()> action);

protected:
    void OnDestroyed() override;

private:
    Engine::Routine DelayedAction(float delay, std::function<void()> action);
    Engine::Routine FrameDelayedAction(int frames, std::function<void()> action);

    std::vector<std::string> m_imageRequests;
    std::vector<BaseServer*> m_serversObject;
};

} // namespace Core::Utils
