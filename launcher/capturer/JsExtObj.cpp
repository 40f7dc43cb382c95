// The script object a portal page finds as "JsExtObj".
#include "JsExtObj.h"

#include "Tamsel.h"

// The window is not owned here: nothing in this object deletes it, and its lifetime is followed
// only through the guarded pointer.
JsExtObj::JsExtObj(Tamsel *window) : m_window(window)
{
}

void JsExtObj::OpenWindow(QVariant url)
{
    if (m_window)
        m_window->OpenWindow(url);
}

void JsExtObj::Exit()
{
    if (m_window)
        m_window->Exit();
}

void JsExtObj::HomePage()
{
    if (m_window)
        m_window->HomePage();
}

void JsExtObj::Max()
{
    if (m_window)
        m_window->Max();
}

void JsExtObj::ErrorPage()
{
    if (m_window)
        m_window->ErrorPage();
}

// The three values reach the window exactly as the page's script passed them, unconverted.
void JsExtObj::OnMic(QVariant roomId, QVariant userId, QVariant pwd)
{
    if (m_window)
        m_window->OnMic(roomId, userId, pwd);
}
