// The ad service, behind the interface that the game's scripts call, and the local ad
// network that serves it, so that banners and videos play and test with no outside service.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace br {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
enum class BannerPosition { BottomCenter, TopCenter };

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;  // called once, on the main thread, between frames
};

// What an ad service was asked and what it did, for the state dump and tests.
struct AdRecord {
    enum class Banner { None, Shown, Hidden, Destroyed };
    struct Initialisation {
        std::string gameId;
        bool testMode = false;
        long long frame = 0;  // frames run before the call
    };
    struct Show {
        std::string placement;
        bool resultHandler = false;
        std::optional<ShowResult> result;  // empty while the video is still on screen
        long long frame = 0;
    };
    std::vector<Initialisation> initialisations;
    std::vector<Show> shows;
    Banner banner = Banner::None;
    std::optional<BannerPosition> bannerPosition;
    std::string bannerPlacement;
};

// A full-screen video on screen, which the front end draws and the player closes.
struct AdVideo {
    std::string placement;
    bool rewarded = false;  // someone waits for its result
    double elapsed = 0;     // real seconds it has run
    double length = 0;      // real seconds it runs before it may be closed as watched
    bool Watched() const { return elapsed >= length; }
    double SecondsLeft() const { return elapsed < length ? length - elapsed : 0; }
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

    // The engine's side. Before each frame: real time passes, and the results that came in
    // since the last frame reach their handlers. `frame` counts the frames run so far.
    virtual void BeginFrame(float /*realSeconds*/, long long /*frame*/) {}
    // What the service keeps on record; null when it keeps none.
    virtual const AdRecord* Record() const { return nullptr; }

    // What the service has on screen, which the front end draws: its banner and its video,
    // marked TEST in test mode.
    virtual bool BannerShown() const { return false; }
    virtual BannerPosition BannerAt() const { return BannerPosition::BottomCenter; }
    virtual bool TestMode() const { return false; }
    virtual const AdVideo* CurrentVideo() const { return nullptr; }
    // A video on screen covers the game: while it is up, no game frame runs.
    bool VideoUp() const { return CurrentVideo() != nullptr; }
    // The player's close button on the video: Skipped before its end, Finished after it.
    virtual void CloseVideo() {}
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

// How the local network behaves: `Local` has every placement ready a few seconds of real
// time after its first initialisation, `Ready` at once, `Never` not at all, and
// `Unsupported` says it is not supported on this platform.
enum class AdNetworkMode { Local, Ready, Never, Unsupported };

// The local ad network. A video is a short advertisement of the game's own that the front
// end draws over everything, with a countdown and a close button: closed before the end it
// reports Skipped, after the end Finished, and a video that cannot be shown Failed. Headless,
// a video ends at once with the chosen result. Results reach their handlers at the start of
// the next frame. The first initialisation sets the network up (its test mode marks what it
// shows as TEST); later ones are recorded and change nothing.
class LocalAdNetwork : public AdService {
public:
    static constexpr double kLoadSeconds = 3;    // real time from the first initialisation to ready
    static constexpr double kVideoSeconds = 10;  // real time a video runs before it may be closed as watched

    LocalAdNetwork(AdNetworkMode mode, bool headless, ShowResult headlessResult = ShowResult::Finished);

    bool IsSupported() const override;
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placement) const override;
    void Show(const std::string& placement) override;
    void Show(const std::string& placement, ShowOptions options) override;
    void SetBannerPosition(BannerPosition position) override;
    void ShowBanner(const std::string& placement) override;
    void HideBanner(bool destroy) override;

    void BeginFrame(float realSeconds, long long frame) override;
    const AdRecord* Record() const override { return &record_; }

    bool BannerShown() const override { return record_.banner == AdRecord::Banner::Shown; }
    BannerPosition BannerAt() const override { return record_.bannerPosition.value_or(BannerPosition::BottomCenter); }
    bool TestMode() const override { return testMode_; }
    const AdVideo* CurrentVideo() const override { return video_ ? &*video_ : nullptr; }
    void CloseVideo() override;

private:
    bool Loaded(const std::string& placement) const;
    void Begin(const std::string& placement, std::function<void(ShowResult)> handler);
    void Report(size_t show, ShowResult result);

    struct Due {
        std::function<void(ShowResult)> handler;
        ShowResult result;
    };

    AdNetworkMode mode_;
    bool headless_;
    ShowResult headlessResult_;
    bool testMode_ = false;
    double realTime_ = 0;
    std::optional<double> firstInit_;  // real time of the first initialisation
    long long frame_ = 0;
    std::optional<AdVideo> video_;
    size_t videoShow_ = 0;  // its entry in the record
    std::function<void(ShowResult)> videoHandler_;
    std::vector<Due> due_;  // results waiting for the next frame
    AdRecord record_;
};

// The names of results and network modes as the dump, recordings and the command line
// write them, and back: none for a name that is neither.
const char* ShowResultName(ShowResult result);
std::optional<ShowResult> ShowResultNamed(std::string_view name);
const char* AdNetworkModeName(AdNetworkMode mode);
std::optional<AdNetworkMode> AdNetworkModeNamed(std::string_view name);

// The game's identifier with the ad network, a 7-digit decimal string from the game's build
// settings: the program sets it at start, before any script is made ("" until then).
const std::string& AdGameId();
void SetAdGameId(std::string id);

}  // namespace br
