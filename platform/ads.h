// The ad service, behind the interface that the game's scripts call. The stand-in reports
// "not supported" and never has a placement ready.
#pragma once

#include <functional>
#include <string>

namespace br {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
enum class BannerPosition { BottomCenter, TopCenter };

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;  // called once, on the main thread
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual bool IsSupported() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placement) const = 0;
    virtual void Show(const std::string& placement) = 0;
    virtual void Show(const std::string& placement, ShowOptions options) = 0;
    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& placement) = 0;
    virtual void HideBanner(bool destroy) = 0;
};

class UnsupportedAds : public AdService {
public:
    bool IsSupported() const override { return false; }
    void Initialize(const std::string&, bool) override {}
    bool IsReady(const std::string&) const override { return false; }
    void Show(const std::string&) override {}
    void Show(const std::string&, ShowOptions) override {}
    void SetBannerPosition(BannerPosition) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(bool) override {}
};

// The ad game identifier, a 7-digit decimal string set per build.
const char* AdGameId();

}  // namespace br
