// DetourMesh: the Recast pipeline (voxelize, filter, regions, contours, polygons, detail) and
// the Detour mesh made from it.
#include "DetourMesh.h"

#include <cmath>
#include <cstring>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace vx::detail {

namespace {

// Frees the intermediate Recast data however the build ends.
struct RecastScratch {
    // These start in declaration order, and the destructor frees them on each return path of
    // Build.
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* poly = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    ~RecastScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

constexpr unsigned short kWalkFlag = 1;

}  // namespace

// Frees the query while mesh_ is still held, since members are destroyed only after this body. The
// free call accepts null, which covers an object dropped by Build before StartQuery ran.
DetourMesh::~DetourMesh() {
    dtFreeNavMeshQuery(query_);
}

// Needs mesh_ set first, because the query is bound to that mesh. Call it once per object: a
// second call would overwrite query_ without freeing it. 4096 is the size of the search node pool.
void DetourMesh::StartQuery() {
    query_ = dtAllocNavMeshQuery();
    query_->init(mesh_.get(), 4096);
    filter_.setIncludeFlags(kWalkFlag);
}

// Copies the shared_ptr, not the polygons, so the mesh data lives until its last user is gone. The
// query must be new because Detour keeps search state inside it.
std::unique_ptr<DetourMesh> DetourMesh::Share() const {
    std::unique_ptr<DetourMesh> m(new DetourMesh());
    m->settings_ = settings_;
    m->polygons_ = polygons_;
    m->mesh_ = mesh_;
    m->StartQuery();
    return m;
}

std::unique_ptr<DetourMesh> DetourMesh::Build(const std::vector<Vector3>& vertices,
                                              const std::vector<int>& triangles,
                                              const NavMeshBuildSettings& s, std::string& error) {
    // The indices are a flat list, three to a triangle, so 7 indices give 2 triangles and the last
    // one is ignored.
    int nv = static_cast<int>(vertices.size()), nt = static_cast<int>(triangles.size() / 3);
    if (nt == 0) {
        error = "no static geometry";
        return nullptr;
    }
    // Recast reads packed x, y, z floats, so this relies on Vector3 being exactly three floats in
    // a row.
    const float* verts = &vertices[0].x;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Converts world units to voxels, rounding against the agent: height and radius up, climb
    // down. The default settings give 20, 4 and 3 (0.5 / 0.2 = 2.5, rounded up).
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region sizes count cells: 64 cells of 0.2 by 0.2 are 2.56 square units.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    RecastScratch r;
    std::vector<unsigned char> areas(nt, 0);
    // Each step chained with "ok &&" is skipped after a failure, so one test after the last step
    // covers them all.
    bool ok = rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                  cfg.ch);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, triangles.data(), nt,
                            areas.data());
    ok = ok && rcRasterizeTriangles(&ctx, verts, nv, triangles.data(), areas.data(), nt, *r.solid,
                                    cfg.walkableClimb);
    // The filters edit the solid spans, so they must run before the compact heightfield is built
    // from them. Low obstacles become walkable first; ledges and spans with too little headroom
    // are then ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);
    ok = ok && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid,
                                         *r.compact);
    // Pulls the walkable area back from walls by the agent radius, so a path can treat the agent
    // as a point.
    ok = ok && rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.compact);
    ok = ok && rcBuildDistanceField(&ctx, *r.compact);
    ok = ok && rcBuildRegions(&ctx, *r.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    ok = ok &&
         rcBuildContours(&ctx, *r.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.contours);
    ok = ok && rcBuildPolyMesh(&ctx, *r.contours, cfg.maxVertsPerPoly, *r.poly);
    ok = ok && rcBuildPolyMeshDetail(&ctx, *r.poly, *r.compact, cfg.detailSampleDist,
                                     cfg.detailSampleMaxError, *r.detail);
    if (!ok) {
        error = "the mesh could not be built";
        return nullptr;
    }
    // Recast can succeed with no polygons at all. Without this test the tile creation below would
    // fail and report the wrong error.
    if (r.poly->npolys == 0) {
        error = "no walkable area";
        return nullptr;
    }
    // The query filter passes only polygons that share a flag with it, so one left without
    // kWalkFlag would never be found.
    for (int i = 0; i < r.poly->npolys; ++i) {
        r.poly->areas[i] = 0;
        r.poly->flags[i] = kWalkFlag;
    }

    dtNavMeshCreateParams p;
    // Fields not set below, such as off-mesh links and tile coordinates, must be zero.
    std::memset(&p, 0, sizeof(p));
    p.verts = r.poly->verts;
    p.vertCount = r.poly->nverts;
    p.polys = r.poly->polys;
    p.polyAreas = r.poly->areas;
    p.polyFlags = r.poly->flags;
    p.polyCount = r.poly->npolys;
    p.nvp = r.poly->nvp;
    p.detailMeshes = r.detail->meshes;
    p.detailVerts = r.detail->verts;
    p.detailVertsCount = r.detail->nverts;
    p.detailTris = r.detail->tris;
    p.detailTriCount = r.detail->ntris;
    // World units here, not the voxel counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    rcVcopy(p.bmin, r.poly->bmin);
    rcVcopy(p.bmax, r.poly->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        error = "the mesh is too large for one tile";
        return nullptr;
    }
    std::unique_ptr<DetourMesh> m(new DetourMesh());
    m->settings_ = s;
    m->polygons_ = r.poly->npolys;
    std::shared_ptr<dtNavMesh> mesh(dtAllocNavMesh(), dtFreeNavMesh);
    // With this flag the mesh frees the data itself, but only once init has succeeded; on failure
    // it is freed here.
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "the mesh data was refused";
        return nullptr;
    }
    m->mesh_ = std::move(mesh);
    m->StartQuery();
    return m;
}

// Returns 0 and leaves onMesh untouched when nothing is found. Detour reports success even for an
// empty box, hence the separate test of ref.
dtPolyRef DetourMesh::Nearest(const Vector3& p, const Vector3& extents, Vector3& onMesh) const {
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &extents.x, &filter_, &ref, nearest)) || !ref)
        return 0;
    onMesh = {nearest[0], nearest[1], nearest[2]};
    return ref;
}

}  // namespace vx::detail
