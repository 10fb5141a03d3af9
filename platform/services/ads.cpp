/*
 * Simulates an ad network inside the process, on a clock that moves only in BeginFrame. Initialize
 * stamps that clock, Loaded decides from the stamp and the mode whether anything can play, and
 * videos and banners both ask it. Begin logs each show, then fails it, settles it at once when
 * headless, or puts up a video that CloseVideo settles later. Outcomes with a handler wait in due_
 * until BeginFrame, so no handler runs inside Show or CloseVideo.
 */
#include "platform/services/ads.h"

#include <utility>

namespace br {

namespace {
// Built on first use, so it exists even when another file's static initialiser asks for it.
std::string& GameId() {
    static std::string id;
    return id;
}
}  // namespace

const std::string& AdGameId() { return GameId(); }
void SetAdGameId(std::string id) { GameId() = std::move(id); }

const char* ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "failed";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Finished:
            return "finished";
    }
    return "failed";
}

// Searches through ShowResultName, so both directions agree; a new result must join this list as
// well as the switch.
std::optional<ShowResult> ShowResultNamed(std::string_view name) {
    for (ShowResult r : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished})
        if (name == ShowResultName(r)) return r;
    return std::nullopt;
}

const char* AdNetworkModeName(AdNetworkMode mode) {
    switch (mode) {
        case AdNetworkMode::Local:
            return "local";
        case AdNetworkMode::Ready:
            return "ready";
        case AdNetworkMode::Never:
            return "never";
        case AdNetworkMode::Unsupported:
            return "unsupported";
    }
    return "local";
}

std::optional<AdNetworkMode> AdNetworkModeNamed(std::string_view name) {
    for (AdNetworkMode m :
         {AdNetworkMode::Local, AdNetworkMode::Ready, AdNetworkMode::Never, AdNetworkMode::Unsupported})
        if (name == AdNetworkModeName(m)) return m;
    return std::nullopt;
}

LocalAdNetwork::LocalAdNetwork(AdNetworkMode mode, bool headless, ShowResult headlessResult)
    : mode_(mode), headless_(headless), headlessResult_(headlessResult) {}

bool LocalAdNetwork::IsSupported() const { return mode_ != AdNetworkMode::Unsupported; }

void LocalAdNetwork::Initialize(const std::string& gameId, bool testMode) {
    record_.initialisations.push_back({gameId, testMode, frame_});
    // Returning here keeps the first stamp: a second call at 2 s does not push readiness from 3 s
    // to 5 s.
    if (firstInit_) return;
    firstInit_ = realTime_;
    testMode_ = testMode;
}

bool LocalAdNetwork::IsReady(const std::string& placement) const { return Loaded(placement); }

bool LocalAdNetwork::Loaded(const std::string& placement) const {
    if (placement.empty() || !firstInit_) return false;
    switch (mode_) {
        case AdNetworkMode::Ready:
            return true;
        case AdNetworkMode::Local:
            // The clock is a sum of frame times, so rounding may leave it a hair under the limit;
            // the tolerance absorbs that.
            return realTime_ - *firstInit_ >= kLoadSeconds - 1e-9;
        case AdNetworkMode::Never:
        case AdNetworkMode::Unsupported:
            return false;
    }
    return false;
}

void LocalAdNetwork::Show(const std::string& placement) { Begin(placement, nullptr); }

void LocalAdNetwork::Show(const std::string& placement, ShowOptions options) {
    Begin(placement, std::move(options.resultCallback));
}

void LocalAdNetwork::Begin(const std::string& placement, std::function<void(ShowResult)> handler) {
    // An index, not a pointer, because later shows can make the vector move its entries.
    const size_t show = record_.shows.size();
    record_.shows.push_back({placement, static_cast<bool>(handler), std::nullopt, frame_});
    // Nothing to play, or a video already covers the screen: the show fails, and says so.
    if (!Loaded(placement) || video_) {
        if (handler) due_.push_back({std::move(handler), ShowResult::Failed});
        Report(show, ShowResult::Failed);
        return;
    }
    if (headless_) {
        if (handler) due_.push_back({std::move(handler), headlessResult_});
        Report(show, headlessResult_);
        return;
    }
    // The handler is tested here before the move below empties it.
    video_ = AdVideo{placement, static_cast<bool>(handler), 0, kVideoSeconds};
    videoShow_ = show;
    videoHandler_ = std::move(handler);
}

void LocalAdNetwork::Report(size_t show, ShowResult result) { record_.shows[show].result = result; }

// Settles the video by its running time: closed at 4 of 10 seconds it is Skipped, at 10 or later
// Finished. Without a video it does nothing.
void LocalAdNetwork::CloseVideo() {
    if (!video_) return;
    const ShowResult result = video_->Watched() ? ShowResult::Finished : ShowResult::Skipped;
    Report(videoShow_, result);
    if (videoHandler_) due_.push_back({std::move(videoHandler_), result});
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    videoHandler_ = nullptr;
    video_.reset();
}

void LocalAdNetwork::SetBannerPosition(BannerPosition position) { record_.bannerPosition = position; }

void LocalAdNetwork::ShowBanner(const std::string& placement) {
    if (!Loaded(placement)) return;  // nothing loaded to show
    record_.banner = AdRecord::Banner::Shown;
    record_.bannerPlacement = placement;
}

void LocalAdNetwork::HideBanner(bool destroy) {
    using B = AdRecord::Banner;
    // A destroyed banner also stays destroyed on a plain hide; only ShowBanner brings it back.
    if (record_.banner == B::None) return;  // there is no banner to hide
    if (destroy)
        record_.banner = B::Destroyed;
    else if (record_.banner == B::Shown)
        record_.banner = B::Hidden;
}

void LocalAdNetwork::BeginFrame(float realSeconds, long long frame) {
    // Set before the handlers run, so shows they start are logged under this frame.
    frame_ = frame;
    if (realSeconds > 0) {
        realTime_ += realSeconds;
        if (video_) video_->elapsed += realSeconds;
    }
    // A handler may show another video; its result waits for the frame after.
    std::vector<Due> due = std::exchange(due_, {});
    // Runs over a local list, since a handler that calls Show may append to due_ meanwhile.
    for (Due& d : due) d.handler(d.result);
}

}  // namespace br
