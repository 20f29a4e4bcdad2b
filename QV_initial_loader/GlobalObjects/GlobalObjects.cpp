#include "QV_initial_loader/GlobalObjects/GlobalObjects.h"

#include "Kestrun/Camera/Camera.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV3_ArcDirectory/ArcFile.h"
#include "QV_initial_loader/QV3_Actor/ActorAnimationLink.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"

// One translation unit, so this is the order of construction (and the reverse of destruction).
// The constants quatIdentity and the axis vectors need no run-time construction or destruction
// and stay with the math code.
Matrix4 g_identityMatrix;
Camera viewCam;
qv2_tex_index g_qv2TexIndex;
TexMgr g_texMgr;
SceneMap g_sceneQuery;
qv3_arcfile g_arcFile;
QV3_Actor g_qv3Actor;
qv2_model g_qv2Model;
qv4_model g_qv4Model;
QV_Anim_Loader g_animLoader;

// The joins between the animation holder and the two model editions, which stand on either side
// of it: the actor's edition below (the holder reads the actor), the edition-2 model above.
// Constant-initialised, so they hold before any constructor runs.
const ActorAnimationLink actorAnimationLink = {attachActorToAnimation, loadActorFirstAnimation, releaseAnimation};
const QV2AnimModelLink qv2AnimModelLink = {qv2AnimSource, detachAnimatedQV2Model};
