// A soft shadow under a rounded box: the box's shape in one colour, blurred
// as a Gaussian of the given blur radius. The item covers the box and
// `margin` pixels around it, where the blur spills past the box's edges.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSize>

namespace veltrakin::app {

// The blur's standard deviation for a blur radius, as shadows of the
// platform's design language convert it.
double shadowSigma(double blurRadius);
// How far the blur reaches past the box, in whole pixels.
int shadowMargin(double blurRadius);
// The shadow of a box of `box` pixels with corners of `cornerRadius`: an
// image shadowMargin() larger on every side, premultiplied.
QImage softShadowImage(QSize box, double cornerRadius, double blurRadius, const QColor& color);

class SoftShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(SoftShadow)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY shapeChanged)
    Q_PROPERTY(int margin READ margin NOTIFY shapeChanged)

  public:
    explicit SoftShadow(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    qreal blurRadius() const { return blurRadius_; }
    void setBlurRadius(qreal radius);
    int margin() const { return shadowMargin(blurRadius_); }

    void paint(QPainter* painter) override;

  signals:
    void shapeChanged();

  private:
    void reshape();

    QColor color_ = Qt::transparent;
    qreal cornerRadius_ = 0;
    qreal blurRadius_ = 0;
};

}  // namespace veltrakin::app
