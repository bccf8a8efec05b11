/*
 * Turns the tour's state into an overlay and a matching input mask on the layer. rebuild()
 * replaces the overlay as a whole whenever the tour changes, the host is resized or the targets'
 * union moves. Each rebuild with a stop also schedules resolve(), which measures the targets after
 * the frame and rebuilds only if the union differs, so the two settle instead of looping. Events
 * from watched targets lead to resolve() as well.
 */
#include "shell/tour/first_run_coach_tour_host.h"

#include "common/async/after_frame.h"
#include "shell/tour/coach_mark_overlay.h"
#include "shell/tour/cross_fade.h"
#include "shell/tour/model/coach_mark_caption.h"
#include "shell/tour/model/coach_mark_geometry.h"
#include "shell/tour/model/first_run_coach_tour.h"

#include <QEvent>
#include <algorithm>
#include <QVBoxLayout>

namespace {

// Null when the key is not a widget; both loops over the keys skip those.
const QWidget *targetWidget(FirstRunCoachTour::TargetKey key)
{
    return qobject_cast<const QWidget *>(key);
}

} // namespace

FirstRunCoachTourHost::FirstRunCoachTourHost(FirstRunCoachTour &tour, Clock &clock, QWidget *layer)
    : QWidget(layer), m_tour(tour), m_clock(clock), m_layer(layer)
{
    setObjectName(QStringLiteral("firstRunCoachTourHost"));
    auto *fill = new QVBoxLayout(layer);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(this);
    connect(&m_tour, &FirstRunCoachTour::changed, this, &FirstRunCoachTourHost::rebuild);
    rebuild();
}

// The layer is not owned here, so it is handed back without a mask and letting the mouse through;
// otherwise it would go on blocking the window.
FirstRunCoachTourHost::~FirstRunCoachTourHost()
{
    m_layer->clearMask();
    m_layer->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

CoachMarkOverlay *FirstRunCoachTourHost::overlay() const
{
    return m_overlay.data();
}

void FirstRunCoachTourHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

// Only observes: the base class result is passed on, so the target still gets its events.
bool FirstRunCoachTourHost::eventFilter(QObject *watched, QEvent *event)
{
    // A target that moves, grows or hides takes the hole with it.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        scheduleResolve();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Order matters here: the old overlay is pictured before it is hidden, and the new one gets its
// size before its input region is read.
void FirstRunCoachTourHost::rebuild()
{
    const std::optional<CoachMarkStop> stop = m_tour.currentStop();
    const std::optional<CoachMarkStopId> shownStop = stop ? std::optional<CoachMarkStopId>(stop->id) : std::nullopt;
    // The same stop with its hole moved is drawn again at once.
    const bool crossFade = shownStop != m_shownStop;
    m_shownStop = shownStop;
    QWidget *fading = nullptr;
    if (CoachMarkOverlay *old = m_overlay.data()) {
        // An overlay that was waiting for its target is hidden and leaves nothing to fade.
        if (crossFade && old->isVisible())
            fading = fadeOutPicture(old, m_clock, kCrossFadeMs);
        // The old card may be running the very click that changed the tour: it goes later.
        m_overlay.clear();
        old->hide();
        old->deleteLater();
    }
    if (!stop) {
        // Forgotten here, so a tour started later doesn't open with a hole from this one.
        m_resolvedRect.reset();
        m_layer->clearMask();
        m_layer->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        return;
    }
    scheduleResolve();
    watchTargets();
    CoachMarkOverlay::Content content;
    // Uses the union found last; the resolve() scheduled above corrects it if the targets are now
    // elsewhere.
    content.targetRect = m_tour.reviewing() ? std::nullopt : m_resolvedRect;
    content.caption = coachMarkCaption(stop->text);
    FirstRunCoachTour *tour = &m_tour;
    content.onSkip = [tour] { tour->skip(); };
    content.onNext = [tour] { tour->performNext(); };
    if (m_tour.canGoBack())
        content.onBack = [tour] { tour->goBack(); };
    content.stopNumber = m_tour.stopNumber();
    content.stopCount = kCoachMarkStopCount;
    content.isLastStop = m_tour.isLastStop();
    content.reviewing = m_tour.reviewing();
    auto *overlay = new CoachMarkOverlay(std::move(content), m_clock, this);
    overlay->setGeometry(rect());
    m_overlay = overlay;
    // The new overlay was created after the picture and so lies above it; without raising, the
    // fade would be hidden.
    if (fading != nullptr)
        fading->raise();
    const QRegion input = overlay->inputRegion();
    if (input.isEmpty()) {
        m_layer->clearMask();
        m_layer->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    } else {
        // A mask clips drawing as well as input, so the layer really is open over the target and
        // clicks there reach the control beneath.
        m_layer->setMask(input);
        m_layer->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
}

// Adds a filter once per widget. A target stays watched after its stop has passed, until it is
// destroyed and its null pointer is dropped below.
void FirstRunCoachTourHost::watchTargets()
{
    for (const FirstRunCoachTour::TargetKey key : m_tour.targetKeys()) {
        auto *widget = const_cast<QWidget *>(targetWidget(key));
        if (widget == nullptr)
            continue;
        const bool watched = std::any_of(m_watched.begin(), m_watched.end(), [widget](const QPointer<QWidget> &w) { return w == widget; });
        if (!watched) {
            widget->installEventFilter(this);
            m_watched.emplace_back(widget);
        }
    }
    std::erase_if(m_watched, [](const QPointer<QWidget> &w) { return w.isNull(); });
}

// One layout pass can move several targets; the flag folds their events into a single resolve(),
// run once the frame is done.
void FirstRunCoachTourHost::scheduleResolve()
{
    if (m_resolveScheduled)
        return;
    m_resolveScheduled = true;
    runAfterFrame(this, [this] { resolve(); });
}

void FirstRunCoachTourHost::resolve()
{
    m_resolveScheduled = false;
    if (!m_tour.tourActive())
        return;
    std::vector<QRectF> boxes;
    for (const FirstRunCoachTour::TargetKey key : m_tour.targetKeys()) {
        const QWidget *target = targetWidget(key);
        // A target not on screen, or not laid out yet, stays out of the hole.
        if (target == nullptr || !target->isVisible() || target->size().isEmpty() || target->window() != window())
            continue;
        // Goes through window coordinates into the host's own. This works because the check above
        // let through only targets in the host's window.
        const QPoint topLeft = mapFrom(window(), target->mapTo(target->window(), QPoint(0, 0)));
        boxes.emplace_back(QPointF(topLeft), QSizeF(target->size()));
    }
    // With no usable box this is none, which also differs from an earlier rectangle, so the
    // rebuild takes the hole away.
    const std::optional<QRectF> resolved = coachMarkTargetsUnion(boxes);
    if (resolved != m_resolvedRect) {
        m_resolvedRect = resolved;
        rebuild();
    }
}
