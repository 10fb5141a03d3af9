// Draws the world: the camera's background, then every shown sprite in sorting order (tree
// order among equals), and on request the physics shapes over it.
#pragma once

namespace br {

class Scene;
class Painter;
struct View;
class DrawBlend;

// drawn: where moving bodies are drawn between the last two physics steps.
void DrawWorld(Painter& painter, const Scene& scene, const View& view, double gameTime, const DrawBlend& drawn);
void DrawPhysicsShapes(Painter& painter, const Scene& scene, const View& view);

}  // namespace br
