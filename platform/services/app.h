// The application: quitting, and opening a web address in the system browser.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace br {

class Application {
public:
    virtual ~Application() = default;
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // Opens one of the game's own link addresses (build settings, never player input).
    virtual void OpenURL(const std::string& url) {
        if (recording_) opened_.push_back(url);
        if (opener_) opener_(url);
    }
    const std::vector<std::string>& OpenedURLs() const { return opened_; }
    // What actually opens an address (the desktop's system browser); none when headless.
    void SetOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
    // Whether opened addresses are kept for OpenedURLs (tests); off, nothing grows.
    void SetRecording(bool on) { recording_ = on; }

private:
    bool quitRequested_ = false;
    bool recording_ = true;
    std::vector<std::string> opened_;
    std::function<void(const std::string&)> opener_;
};

}  // namespace br
