#include "pages/browser_view.h"

#include "platform/program_module.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

QT_BEGIN_NAMESPACE
// Qt's own hook for the context every OpenGL context of the program shares with; the browser engine
// needs one before it is loaded (what Qt::AA_ShareOpenGLContexts would create at start-up).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace aurvane {
namespace {
struct WebEngineModule {
    QWidget *(*create)(QWidget *parent) = nullptr;
    void (*open)(QWidget *view, const QString &address) = nullptr;
};

void shareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext())
        return; // a program that linked the engine itself has it from the start
    auto *context = new QOpenGLContext(qApp);
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        delete context; // no OpenGL: the engine draws in software
        return;
    }
    qt_gl_set_global_share_context(context);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Loads the engine module once: beside the program, else where the build put it.
const WebEngineModule &webEngineModule()
{
    static const WebEngineModule module = [] {
        shareOpenGLContexts();
        const ProgramModule web{"libaurvane_web.so", AURVANE_WEB_MODULE_PATH};
        const Result<ModuleFunction> create = moduleFunction(web, "aurvaneCreateWebView");
        const Result<ModuleFunction> open = moduleFunction(web, "aurvaneOpenAddress");
        if (!create || !open) {
            qWarning("%s", qUtf8Printable(create ? open.message() : create.message()));
            return WebEngineModule{};
        }
        return WebEngineModule{create.value().as<QWidget *(*)(QWidget *)>(),
                               open.value().as<void (*)(QWidget *, const QString &)>()};
    }();
    return module;
}
} // namespace

void BrowserView::createEngine()
{
    if (m_engine || !webEngineModule().create)
        return;
    m_engine = webEngineModule().create(this);
    m_engine->setGeometry(rect());
    m_engine->show();
    navigate(false);
}

void BrowserView::navigate(bool)
{
    if (m_engine)
        webEngineModule().open(m_engine, m_address);
}

} // namespace aurvane
