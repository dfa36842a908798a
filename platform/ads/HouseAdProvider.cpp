// HouseAdProvider: house cards built from UI widgets, timed in real seconds.
#include "HouseAdProvider.h"

#include <cmath>

#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vx {
namespace {

// Builds the ad cards as widgets under one canvas and runs their life from request to answer. A
// show call records itself, then either queues a refusal for a later Tick or shows a card,
// building it on first use and only hiding it afterwards. Tick delivers the queued refusals and
// counts the rewarded video down, while the close buttons end a card early. Callbacks are moved
// out of the members before they run, so one may ask for another ad.
RectTransform& Rect(GameObject& go, Vector2 anchorMin, Vector2 anchorMax, Vector2 size = {0, 0},
                    Vector2 at = {0, 0}) {
    auto* r = go.GetComponent<RectTransform>();
    if (!r) r = &go.AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->sizeDelta = size;
    r->anchoredPosition = at;
    return *r;
}

// Anchors from corner to corner with no extra size make the text fill its parent. It is no raycast
// target, so a label over a button does not take the button's clicks.
Text& Label(World& world, GameObject& parent, const char* name, std::string text, int size) {
    GameObject& go = world.CreateGameObject(name, &parent.transform());
    Rect(go, {0, 0}, {1, 1});
    auto& t = go.AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.alignment = TextAnchor::MiddleCenter;
    t.raycastTarget = false;
    return t;
}

Button& CloseButton(World& world, GameObject& parent, std::function<void()> onClick) {
    GameObject& go = world.CreateGameObject("Close", &parent.transform());
    Rect(go, {1, 0}, {1, 0}, {48, 48}, {-32, 32});
    go.AddComponent<Image>().color = Color{0.1f, 0.1f, 0.1f, 0.9f};
    auto& b = go.AddComponent<Button>();
    b.onClick.AddListener(std::move(onClick));
    Label(world, go, "Label", "X", 24);
    return b;
}

}  // namespace

HouseAdProvider::HouseAdProvider(World& world) : world_(world) {}

// The flag falls before the canvas is destroyed, so a close button still clickable until then
// finds it false and leaves this object alone.
HouseAdProvider::~HouseAdProvider() {
    *alive_ = false;
    if (GameObject* root = canvas_.Get()) world_.Destroy(*root);
}

void HouseAdProvider::Initialize() {
    ++initializeCount_;
    calls_.push_back("Initialize");
}

// Creates the shared canvas if there is none, then an inactive card that the caller fills before
// showing it. The slot remembers the card for later calls.
GameObject& HouseAdProvider::Card(Ref<GameObject>& slot, const char* name) {
    if (!canvas_) {
        GameObject& root = world_.CreateGameObject("HouseAds");
        // Keeps the canvas, and the cards under it, across scene loads.
        world_.DontDestroyOnLoad(root);
        root.AddComponent<RectTransform>();
        root.AddComponent<Canvas>().sortingOrder = 1000;  // above every game canvas
        canvas_ = Ref<GameObject>(&root);
    }
    GameObject& go = world_.CreateGameObject(name, &canvas_->transform());
    go.SetActive(false);
    slot = Ref<GameObject>(&go);
    return go;
}

// Leaves the rectangle at its defaults, because ShowBanner places it on every call.
GameObject& HouseAdProvider::BuildBanner() {
    GameObject& go = Card(banner_, "Banner");
    go.AddComponent<RectTransform>();
    go.AddComponent<Image>().color = Color{0.05f, 0.2f, 0.35f, 1};
    Label(world_, go, "Message", "Vortanex: gather your squad and play online", 20);
    return go;
}

GameObject& HouseAdProvider::BuildInterstitial() {
    GameObject& go = Card(interstitial_, "Interstitial");
    Rect(go, {0, 0}, {1, 1});
    go.AddComponent<Image>().color = Color{0, 0, 0, 0.92f};
    Label(world_, go, "Message", "New maps every season. Tell your friends!", 32);
    // The lambda copies the shared flag, which therefore outlives the provider; it must be tested
    // before this is touched.
    CloseButton(world_, go, [this, alive = alive_] {
        if (*alive) CloseInterstitial();
    });
    return go;
}

GameObject& HouseAdProvider::BuildRewardedVideo() {
    GameObject& go = Card(video_, "RewardedVideo");
    Rect(go, {0, 0}, {1, 1});
    go.AddComponent<Image>().color = Color{0, 0, 0, 0.95f};
    countdown_ = Ref<Text>(&Label(world_, go, "Countdown", "", 32));
    CloseButton(world_, go, [this, alive = alive_] {
        if (*alive) CloseRewardedVideo();
    });
    return go;
}

// Outside Available mode the request is recorded and nothing changes, so a banner already on
// screen stays.
void HouseAdProvider::ShowBanner(BannerPosition position, BannerType type) {
    calls_.push_back("ShowBanner");
    if (!IsBannerAvailable()) return;
    GameObject& go = banner_ ? *banner_.Get() : BuildBanner();
    // Anchor y is 0 at the top edge and 1 at the bottom, so the 25 offset, half the height of 50,
    // points inwards: down from the top, up from the bottom.
    bool top = position == BannerPosition::Top;
    // A smart banner spans the screen's width; a fixed one is 320 x 50.
    if (type == BannerType::SmartBanner)
        Rect(go, {0, top ? 0.0f : 1.0f}, {1, top ? 0.0f : 1.0f}, {0, 50},
             {0, top ? 25.0f : -25.0f});
    else
        Rect(go, {0.5f, top ? 0.0f : 1.0f}, {0.5f, top ? 0.0f : 1.0f}, {320, 50},
             {0, top ? 25.0f : -25.0f});
    go.SetActive(true);
}

void HouseAdProvider::HideBanner() {
    calls_.push_back("HideBanner");
    if (auto* go = banner_.Get()) go->SetActive(false);
}

void HouseAdProvider::ShowInterstitial(InterstitialClosedCallback closed) {
    calls_.push_back("ShowInterstitial");
    if (mode != HouseAdMode::Available) {
        world_.log().Info("House ads: no interstitial could be shown");
        // The answer waits for Tick, so the caller's function never runs inside its own show
        // request.
        if (closed) Later([closed] { closed(kAdvertiser); });
        return;
    }
    // Requests made while the card is already up add their callbacks here, and a single close
    // answers them all in order.
    if (closed) closed_.push_back(std::move(closed));
    GameObject& go = interstitial_ ? *interstitial_.Get() : BuildInterstitial();
    go.SetActive(true);
}

// Does nothing when the card is not up, so a second click cannot answer anyone twice.
void HouseAdProvider::CloseInterstitial() {
    GameObject* go = interstitial_.Get();
    if (!go || !go->activeSelf()) return;
    go->SetActive(false);
    // The list is emptied before the calls: a callback that shows another interstitial adds to the
    // fresh list and waits for the next close.
    auto waiting = std::move(closed_);
    closed_.clear();
    for (auto& c : waiting) c(kAdvertiser);
}

void HouseAdProvider::ShowRewardedVideo(RewardedVideoCallback completed) {
    calls_.push_back("ShowRewardedVideo");
    if (mode != HouseAdMode::Available || rewardedVideoShown()) {
        // Unavailable, failing, or one already running: this request earns nothing.
        world_.log().Info("House ads: no rewarded video could be shown");
        if (completed) Later([completed] { completed(false); });
        return;
    }
    // A request during a running video was turned away above, so this cannot overwrite a callback
    // still owed its answer.
    videoDone_ = std::move(completed);
    videoLeft_ = videoLength;
    GameObject& go = video_ ? *video_.Get() : BuildRewardedVideo();
    go.SetActive(true);
    // Writes the first countdown text without waiting a frame: with 5 seconds it reads "Reward in
    // 5". Refusals already queued are delivered here too.
    Tick(0);
}

void HouseAdProvider::CloseRewardedVideo() {
    if (rewardedVideoShown()) FinishVideo(false);
}

// Hides the card and clears the callback before calling it, so the callback may start a new video
// without being refused or having its own callback wiped.
void HouseAdProvider::FinishVideo(bool completed) {
    if (auto* go = video_.Get()) go->SetActive(false);
    auto done = std::move(videoDone_);
    videoDone_ = nullptr;
    if (done) done(completed);
}

void HouseAdProvider::Tick(float realSeconds) {
    // Answers queued while these run land in the emptied list and wait for another tick, and the
    // loop's vector is not changed under it.
    auto due = std::move(later_);
    later_.clear();
    for (auto& f : due) f();
    if (!rewardedVideoShown()) return;
    videoLeft_ -= realSeconds;
    if (videoLeft_ <= 0) {
        FinishVideo(true);
        return;
    }
    // Rounds up, so 4.2 seconds left reads 5 and the last second reads 1; 0 is not shown because
    // the video has finished by then.
    if (Text* t = countdown_.Get())
        t->text = "Reward in " + std::to_string(int(std::ceil(videoLeft_)));
}

// Tests that the key exists, not its value: a stored refusal (0) also counts as an answer.
bool HouseAdProvider::UserConsentWasSet() {
    return world_.prefs().HasKey(kConsentKey);
}

void HouseAdProvider::SetUserConsent(bool accept) {
    calls_.push_back(accept ? "SetUserConsent(true)" : "SetUserConsent(false)");
    world_.prefs().SetInt(kConsentKey, accept ? 1 : 0);
}

bool HouseAdProvider::bannerShown() const {
    auto* go = banner_.Get();
    return go && go->activeSelf();
}

bool HouseAdProvider::interstitialShown() const {
    auto* go = interstitial_.Get();
    return go && go->activeSelf();
}

bool HouseAdProvider::rewardedVideoShown() const {
    auto* go = video_.Get();
    return go && go->activeSelf();
}

void HouseAdProvider::OnScreenLinesChanged() {
    // Card hands back an inactive object, so the debug text is switched on once here and stays on.
    if (!debugText_) {
        GameObject& go = Card(debugText_, "Debug");
        Rect(go, {0, 0}, {0.5f, 0.5f});
        auto& t = go.AddComponent<Text>();
        t.raycastTarget = false;
        go.SetActive(true);
    }
    std::string all;
    for (auto& l : screenLines()) all += l + "\n";
    debugText_->GetComponent<Text>()->text = all;
}

}  // namespace vx
