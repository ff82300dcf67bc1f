// The on-screen messages: fly in to the stop line, hold (or blink), fly out.
#include "frontend/message_manager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/globals.h"
#include "engine/data_faults.h"
#include "engine/game_folder.h"
#include "platform/win32.h"

namespace {
constexpr int DEFAULT_TIME_LIVE = 100; // hundredths of a second
constexpr int DEFAULT_SPEED_CREATE = 50;
constexpr int DEFAULT_SPEED_DESTROY = 100;
constexpr float HUNDREDTHS = 0.01f;
constexpr DWORD TEXT_SIZE = 255; // 254 characters read from the file

constexpr float FULL_ALPHA = 255.0f;
constexpr float BLINK_LOW = 50.0f; // a blinking message never fades below it
// Messages stop at a vertical line left or right of the centre, according to
// the direction they come from, but only in the upper three quarters.
constexpr float STOP_LEFT_ENGLISH = 0.45f, STOP_RIGHT_ENGLISH = 0.55f;
constexpr float STOP_LEFT_RUSSIAN = 0.43f, STOP_RIGHT_RUSSIAN = 0.57f;
constexpr float STOP_AREA = 0.75f;

const char* TimingSection(int type) {
    switch (type) {
    case MESSAGE_BONUS:
        return "bonus_messages_config";
    case MESSAGE_GAME_1:
        return "game_messages_config_1";
    case MESSAGE_GAME_2:
        return "game_messages_config_2";
    case MESSAGE_GAME_3:
        return "game_messages_config_3";
    default:
        return "game_messages_config";
    }
}

std::string MessageFilePath() {
    return DataIniPath(g_app.g_english ? "messages.ini" : "messages_rus.ini");
}

// Timing values are signed integers.
float ReadTiming(const char* section, const char* key, int defaultValue, const char* path) {
    return static_cast<float>(static_cast<int>(ReadSetting(path, section, key, defaultValue)));
}

D3DXVECTOR3 Scaled(const D3DXVECTOR3& p, float scale) {
    return D3DXVECTOR3(p.x * scale, p.y * scale, p.z * scale);
}

D3DXVECTOR3 Towards(const D3DXVECTOR3& from, const D3DXVECTOR3& to) {
    D3DXVECTOR3 d(to.x - from.x, to.y - from.y, to.z - from.z);
    D3DXVec3Normalize(&d, &d);
    return d;
}

void Move(CMessageManager::Message& m, float distance) {
    m.position.x += m.direction.x * distance;
    m.position.y += m.direction.y * distance;
    m.position.z += m.direction.z * distance;
}

// True once the message has arrived; then it holds with its exit direction.
bool Arrive(CMessageManager::Message& m) {
    const float width = static_cast<float>(g_app.mode.Width);
    const float height = static_cast<float>(g_app.mode.Height);
    const bool english = g_app.g_english != 0;
    const float leftLine = (english ? STOP_LEFT_ENGLISH : STOP_LEFT_RUSSIAN) * width;
    const float rightLine = (english ? STOP_RIGHT_ENGLISH : STOP_RIGHT_RUSSIAN) * width;
    const bool pastLeft = m.direction.x > 0.0f && m.position.x > leftLine;
    const bool pastRight = m.direction.x < 0.0f && m.position.x < rightLine;
    const bool inStopArea = m.position.y <= STOP_AREA * height;
    if (!(m.alpha >= FULL_ALPHA || (inStopArea && (pastLeft || pastRight)))) return false;
    if (m.position.y < STOP_AREA * height) {
        if (pastLeft) m.position.x = leftLine;
        if (pastRight) m.position.x = rightLine;
    }
    m.alpha = FULL_ALPHA;
    m.direction = Towards(m.stopPoint, m.exitPoint);
    m.state = MESSAGE_HOLDING;
    return true;
}

void StepBlink(float dt, float speed) {
    CMessageManager::blinkAlpha += CMessageManager::blinkDirection * dt * speed;
    if (CMessageManager::blinkAlpha > FULL_ALPHA) {
        CMessageManager::blinkAlpha = FULL_ALPHA;
        CMessageManager::blinkDirection = -1.0f;
    } else if (CMessageManager::blinkAlpha < BLINK_LOW) {
        CMessageManager::blinkAlpha = BLINK_LOW;
        CMessageManager::blinkDirection = 1.0f;
    }
}

// The message's colour with its own alpha, truncated and kept to 0..255.
D3DCOLOR DrawColour(const CMessageManager::Message& m) {
    float alpha = std::trunc(m.alpha);
    alpha = alpha < 0.0f ? 0.0f : alpha > FULL_ALPHA ? FULL_ALPHA : alpha;
    return (m.colour & 0x00FFFFFF) | static_cast<D3DCOLOR>(alpha) << 24;
}
} // namespace

CMessageManager::CMessageManager() : messages(new CList) {}

CMessageManager::~CMessageManager() {
    if (!messages) return;
    Clear();
    delete messages;
}

bool CMessageManager::AddMessage(int type, int index, const char* text, D3DCOLOR colour, float size,
                                 const D3DXVECTOR3& start, const D3DXVECTOR3& stop, const D3DXVECTOR3& exit,
                                 float blink) {
    if (type < MESSAGE_TEXT || type > MESSAGE_GAME_3 || !messages) return false;
    const std::string ini = MessageFilePath();
    const char* path = ini.c_str();
    const char* section = TimingSection(type);
    const float scale = g_app.g_uiScaleX;

    Message* m = new Message{};
    m->size = size;
    m->state = MESSAGE_ARRIVING;
    m->type = type;
    m->position = Scaled(start, scale);
    m->stopPoint = Scaled(stop, scale);
    m->exitPoint = Scaled(exit, scale);
    m->colour = colour;
    m->direction = Towards(start, stop);
    m->alpha = 0.0f;
    m->blink = blink;
    m->timeLive = ReadTiming(section, "time_live", DEFAULT_TIME_LIVE, path) * HUNDREDTHS;
    m->speedCreate = ReadTiming(section, "speed_create", DEFAULT_SPEED_CREATE, path);
    m->speedDestroy = ReadTiming(section, "speed_destroy", DEFAULT_SPEED_DESTROY, path);

    if (type == MESSAGE_TEXT) {
        std::snprintf(m->text, sizeof m->text, "%s", text ? text : "");
    } else {
        char key[32];
        if (type == MESSAGE_BONUS)
            std::snprintf(key, sizeof key, "bonus_%i", index);
        else
            std::snprintf(key, sizeof key, "message_%i", index);
        ReadSettingText(path, type == MESSAGE_BONUS ? "bonus_messages" : "game_messages", key, "", m->text,
                        TEXT_SIZE);
    }

    CListNode* node = new CListNode;
    node->data = m;
    messages->Append(node);
    return true;
}

void CMessageManager::Update(float dt) {
    if (!messages) return;
    const float scale = g_app.g_uiScaleX;
    int finished = 0;
    for (CListNode* node = messages->head; node; node = node->next) {
        Message& m = *static_cast<Message*>(node->data);
        if (m.state == MESSAGE_ARRIVING) {
            if (m.blink != 0.0f) {
                // A blinking message does not fly: it holds where it started.
                m.alpha = BLINK_LOW;
                m.state = MESSAGE_HOLDING;
            } else if (!Arrive(m)) {
                Move(m, dt * m.speedCreate * scale);
                m.alpha += dt * m.speedCreate;
            }
        } else if (m.state == MESSAGE_HOLDING) {
            if (m.blink != 0.0f) {
                StepBlink(dt, m.blink);
                m.alpha = blinkAlpha;
            }
            m.timeLive -= dt;
            if (m.timeLive <= 0.0f) m.state = MESSAGE_LEAVING;
        } else if (m.state == MESSAGE_LEAVING) {
            // Leaving speeds are the same on every mode.
            Move(m, dt * m.speedDestroy);
            m.alpha -= dt * m.speedDestroy;
            if (m.alpha <= 0.0f) {
                m.state = MESSAGE_FINISHED;
                ++finished;
            }
        }
    }
    for (; finished > 0; --finished)
        RemoveFinished();
}

void CMessageManager::Render() {
    if (!messages) return;
    for (CListNode* node = messages->head; node; node = node->next) {
        const Message& m = *static_cast<const Message*>(node->data);
        DrawText(m.text, m.position.x, m.position.y, false, m.size, m.size, DrawColour(m));
    }
}

void CMessageManager::DismissBonusMessages() {
    if (!messages) return;
    for (CListNode* node = messages->head; node; node = node->next) {
        Message& m = *static_cast<Message*>(node->data);
        if (m.type != MESSAGE_BONUS) continue;
        m.state = MESSAGE_LEAVING;
        m.direction = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    }
}

void CMessageManager::Clear() {
    if (!messages) return;
    for (CListNode* node = messages->head; node; node = node->next)
        delete static_cast<Message*>(node->data);
    messages->Clear();
}

void CMessageManager::RemoveFinished() {
    if (!messages) return;
    for (CListNode* node = messages->head; node; node = node->next) {
        Message* m = static_cast<Message*>(node->data);
        if (m->state != MESSAGE_FINISHED) continue;
        messages->Remove(node);
        delete m;
        return;
    }
}

bool CMessageManager::RestoreDevice() {
    return CreateDevice();
}

void CMessageManager::DestroyDevice() {
    Clear();
    CFont::DestroyDevice();
    delete messages;
    messages = nullptr;
}
